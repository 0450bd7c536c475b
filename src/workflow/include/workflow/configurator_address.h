// The addresses of the supplier's configurator: its base address (a setting), the page for a duct and the
// export of a session.
#pragma once

#include <string>

#include "xml/element.h"

// The setting: an environment variable holding the configurator's base address, and the address used without
// it (the configurator stand-in on this machine, docs/configurator.md).
inline constexpr char kConfiguratorAddressVariable[] = "BRONDEL_CONFIGURATOR_URL";
inline constexpr char kDefaultConfiguratorBaseAddress[] = "http://127.0.0.1:8790/vexor";

// The base address from the setting, without trailing slashes. False, with a message for the user in
// *problem, when the value is not an http or https address with a host (or holds a query, a fragment,
// blanks, control characters or double quotes, which the page address could not be built on or would not
// stay one argument of the product browser's command line).
bool GetConfiguratorBaseAddress(std::string* address, std::string* problem);

// A query value in percent-encoding: letters, digits and "-._~" stay, every other byte becomes %XX, so a
// numeric text is unchanged and no text can add or change a query key.
std::string EncodeQueryValue(const std::string& text);

// base, "?action=ljudprog&vxsid=", sessionId, then "&diameter=", "&width=", "&height=", "&airflow=" with
// the encoded attribute text for each of "diameter_mm", "width_mm", "height_mm", "airflow_ls" that `duct`
// has, in that order.
std::string BuildConfiguratorPageAddress(const std::string& base, const std::string& sessionId,
                                         const xml::Element& duct);

// base, "/export/", sessionId, ".xml".
std::string BuildExportAddress(const std::string& base, const std::string& sessionId);
