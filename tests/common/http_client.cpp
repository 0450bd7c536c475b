/*
 * Sends the tests' HTTP requests with libcurl, using one easy handle per request. HttpGet and
 * HttpPost set the URL and method. Perform then adds the shared settings and gathers the body and
 * status into an HttpResult. ConfiguratorControl posts to a configurator's control routes with its
 * token.
 */
#include "test_common/http_client.h"

#include <curl/curl.h>

namespace test_common {
namespace {

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  // Returning less than size * count would make libcurl abort the transfer with an error.
  return size * count;
}

HttpResult Perform(CURL* curl) {
  HttpResult result;
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result.body);
  // An empty proxy turns proxies off, even one named in the environment, so requests go straight
  // to the local server.
  curl_easy_setopt(curl, CURLOPT_PROXY, "");
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
  // Transport failures appear in curlCode, and status holds what the server answered.
  result.curlCode = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
  return result;
}

}  // namespace

HttpResult HttpGet(const std::string& url) {
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  HttpResult result = Perform(curl);
  curl_easy_cleanup(curl);
  return result;
}

HttpResult HttpPost(const std::string& url, const std::string& form, const std::string& accept,
                    const std::vector<std::string>& extraHeaders) {
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // libcurl does not copy POSTFIELDS, so form must stay alive through the perform below, which it
  // does as a parameter.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, form.c_str());
  curl_slist* headers = nullptr;
  if (!accept.empty()) headers = curl_slist_append(headers, ("Accept: " + accept).c_str());
  for (const std::string& header : extraHeaders) headers = curl_slist_append(headers, header.c_str());
  if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  HttpResult result = Perform(curl);
  // The header list is freed only after the transfer that uses it has finished.
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return result;
}

HttpResult ConfiguratorControl(const ConfiguratorProcess& server, const std::string& route, const std::string& form) {
  return HttpPost(server.Base() + "/control/" + route, form, "", {"X-Control-Token: " + server.token()});
}

}  // namespace test_common
