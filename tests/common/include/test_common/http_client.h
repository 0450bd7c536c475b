// Plain HTTP requests, independent of the Internet port under test: libcurl on Linux, the system's WinINet in
// the Windows build.
#pragma once

#include <string>
#include <vector>

#ifndef _WIN32
#include "test_common/configurator_process.h"
#endif

namespace test_common {

struct HttpResult {
  long status = 0;   // 0 when no response came
  std::string body;
  int curlCode = 0;  // CURLE_OK (0) when the transfer completed; on Windows the system's error code
};

HttpResult HttpGet(const std::string& url);
// form is x-www-form-urlencoded; accept, when given, is sent as the Accept header.
HttpResult HttpPost(const std::string& url, const std::string& form, const std::string& accept = "",
                    const std::vector<std::string>& headers = {});
#ifndef _WIN32
// A control route of the configurator ("fault", "clear", "reset", "choose") with a form, and its token.
HttpResult ConfiguratorControl(const ConfiguratorProcess& server, const std::string& route, const std::string& form);
#endif

}  // namespace test_common
