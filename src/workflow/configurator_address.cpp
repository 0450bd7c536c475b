/*
 * Settles the configurator's base address and builds the page and export addresses from it.
 * GetConfiguratorBaseAddress takes the environment variable if it is set, or the default if it is
 * not. It checks the value with ProblemOf and strips trailing slashes. The two builders then add a
 * path or a query to that base. EncodeQueryValue escapes every session id and duct value that goes
 * into them.
 */
#include "workflow/configurator_address.h"

#include <cctype>
#include <vector>

#include "platform/win/environment.h"

namespace {

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  std::size_t i = 0;
  for (; prefix[i] != '\0'; ++i) {
    if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// Why `address` cannot be the base address; empty when it can.
std::string ProblemOf(const std::string& address) {
  std::size_t hostStart = 0;
  if (StartsWithNoCase(address, "http://")) hostStart = 7;
  else if (StartsWithNoCase(address, "https://")) hostStart = 8;
  else return "is not an http or https address";
  // The whole address is scanned, scheme included, so a blank anywhere is refused.
  for (unsigned char c : address) {
    if (c <= ' ' || c == 0x7F) return "holds blanks or control characters";
    if (c == '?' || c == '#') return "holds a query or a fragment; give the address without them";
    // The page address stands in double quotes on the product browser's command line.
    if (c == '"') return "holds a double quote";
  }
  const std::size_t hostEnd = address.find('/', hostStart);
  const std::string host = address.substr(hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart);
  if (host.empty() || host[0] == ':' || host[0] == '@') return "names no host";
  return std::string();
}

}  // namespace

bool GetConfiguratorBaseAddress(std::string* address, std::string* problem) {
  std::string value = kDefaultConfiguratorBaseAddress;
  // Called with no buffer, the function returns the size the value needs, terminator included. It
  // returns 0 when the variable is unset, and then the default stands.
  const win::DWORD needed = win::GetEnvironmentVariableA(kConfiguratorAddressVariable, nullptr, 0);
  if (needed > 0) {
    std::vector<char> buffer(needed);
    const win::DWORD length = win::GetEnvironmentVariableA(kConfiguratorAddressVariable, buffer.data(), needed);
    // On success the length returned has no terminator and is below `needed`. If the variable grew
    // between the two calls, the length is not below `needed`, the value becomes empty, and
    // ProblemOf refuses it.
    value.assign(buffer.data(), length < needed ? length : 0);
  }
  const std::string why = ProblemOf(value);
  if (!why.empty()) {
    *problem = "The configurator address \"" + value + "\" (" + kConfiguratorAddressVariable + ") " + why + ".";
    return false;
  }
  while (value.size() > 1 && value.back() == '/') value.pop_back();
  *address = value;
  return true;
}

std::string EncodeQueryValue(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (unsigned char c : text) {
    // Only unreserved characters stay as they are. Every other byte becomes %XX: a space gives
    // "%20" and the byte 0xC3 gives "%C3".
    if (std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || c == '~') {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 0x0F];
    }
  }
  return encoded;
}

std::string BuildConfiguratorPageAddress(const std::string& base, const std::string& sessionId,
                                         const xml::Element& duct) {
  struct Parameter {
    const char* attribute;
    const char* key;
  };
  // A parameter whose attribute the duct lacks is left out of the query. The others follow the
  // session id in this fixed order.
  static const Parameter kParameters[] = {
      {"diameter_mm", "&diameter="}, {"width_mm", "&width="}, {"height_mm", "&height="}, {"airflow_ls", "&airflow="}};
  std::string address = base + "?action=ljudprog&vxsid=" + EncodeQueryValue(sessionId);
  for (const Parameter& parameter : kParameters) {
    if (duct.HasAttribute(parameter.attribute))
      address += parameter.key + EncodeQueryValue(duct.GetAttribute(parameter.attribute));
  }
  return address;
}

std::string BuildExportAddress(const std::string& base, const std::string& sessionId) {
  return base + "/export/" + EncodeQueryValue(sessionId) + ".xml";
}
