#include "configurator/server.h"

#include <httplib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <mutex>

#include "configurator/connection_pool.h"
#include "configurator/export_document.h"
#include "configurator/page.h"
#include "configurator/session_store.h"
#include "configurator/text_codec.h"

namespace configurator {
namespace {

constexpr char kHtml[] = "text/html; charset=utf-8";
constexpr char kXml[] = "application/xml; charset=windows-1252";
constexpr char kBinary[] = "application/octet-stream";
constexpr char kJson[] = "application/json";
constexpr std::uint64_t kMaxBlobBytes = 8ull << 30;
constexpr std::size_t kBlobChunk = 64 * 1024;
// Every request body this server takes is a small form.
constexpr std::size_t kMaxRequestBody = 64 * 1024;
// Threads serving connections at most; more connections wait for one. A browser uses about six.
constexpr std::size_t kMaxWorkers = 256;
constexpr char kControlTokenHeader[] = "X-Control-Token";

const char kServerErrorPage[] =
    "<!DOCTYPE html>\n<html><head><title>500 Internal Server Error</title></head><body>"
    "<h1>Internal Server Error</h1><p>The configurator could not complete the request.</p></body></html>\n";

bool IsLoopback(const std::string& address) {
  return address == "127.0.0.1" || address == "::1" || address == "::ffff:127.0.0.1";
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Compares all of both texts, so that the time taken tells nothing about where they differ.
bool SameSecret(const std::string& given, const std::string& secret) {
  unsigned char differ = given.size() == secret.size() ? 0 : 1;
  for (std::size_t i = 0; i < given.size(); ++i) {
    differ |= static_cast<unsigned char>(given[i] ^ secret[i % (secret.empty() ? 1 : secret.size())]);
  }
  return differ == 0 && !secret.empty();
}

// The length a request declares for its body, or nothing when it declares none (or not as a number).
std::optional<unsigned long long> DeclaredLength(const httplib::Request& req) {
  if (!req.has_header("Content-Length")) return std::nullopt;
  const std::string text = req.get_header_value("Content-Length");
  if (text.empty() || text.size() > 19 || text.find_first_not_of("0123456789") != std::string::npos) {
    return std::numeric_limits<unsigned long long>::max();
  }
  return std::stoull(text);
}

// cpp-httplib listens with a backlog of 5: a burst of connections (a browser's, or sockets that dawdle while a
// page is asked for) overflows it while the accepting thread waits its turn for the processor, and the kernel
// drops the next connection attempts for a second. listen() again on the bound socket widens the backlog.
class HttpServer : public httplib::Server {
 public:
  void WidenBacklog() { ::listen(svr_sock_, SOMAXCONN); }
  // Ends serving whether or not it has begun. httplib's stop() does nothing until the serving thread has marked
  // the server running, so a SIGTERM right after the start was lost and the program served on for ever.
  void CloseListener() {
    const socket_t sock = svr_sock_.exchange(INVALID_SOCKET);
    if (sock == INVALID_SOCKET) return;
    ::shutdown(sock, SHUT_RDWR);  // wakes a thread waiting in accept()
    ::close(sock);
  }
};

}  // namespace

struct ConfiguratorServer::Impl {
  Catalogue catalogue;
  DatabaseFiles files;
  SessionStore sessions;
  HttpServer http;
  int port = -1;
  std::atomic<bool> logRequests{true};
  std::string controlToken;

  std::mutex stopMutex;
  std::condition_variable stopSignal;
  bool stopping = false;

  // Waits up to `seconds`; false when the server is stopping.
  bool Sleep(long seconds) { return SleepFor(std::chrono::seconds(seconds)); }
  bool SleepFor(std::chrono::milliseconds time) {
    std::unique_lock<std::mutex> lock(stopMutex);
    return !stopSignal.wait_for(lock, time, [this] { return stopping; });
  }

  std::string FileUrl(const char* name, const std::string& vxsid) const {
    return "http://127.0.0.1:" + std::to_string(port) + "/vexor/files/" + name + "?vxsid=" + vxsid;
  }

  // Sends `body`, misbehaving as the transport faults for `target` say.
  void Send(httplib::Response& res, std::string body, const char* type, const std::vector<Fault>& faults,
            FaultTarget target) {
    if (FindFault(faults, FaultKind::kHttp500, target)) {
      res.status = 500;
      res.set_content(kServerErrorPage, kHtml);
      return;
    }
    if (FindFault(faults, FaultKind::kGarbage, target)) {
      // A fixed sequence of bytes that starts like no file of ours: a reader must refuse it.
      std::uint32_t state = 2463534242u;
      for (char& c : body) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        c = static_cast<char>(state >> 24);
      }
      if (!body.empty()) body[0] = '\x9d';
    }
    if (const Fault* drip = FindFault(faults, FaultKind::kDrip, target)) {
      auto shared = std::make_shared<std::string>(std::move(body));
      const std::chrono::milliseconds pause(std::strtol(drip->value.c_str(), nullptr, 10));
      res.set_content_provider(shared->size(), type,
                               [this, shared, pause](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                 if (!SleepFor(pause)) return false;
                                 return sink.write(shared->data() + offset, 1);
                               });
      return;
    }
    const Fault* cut = FindFault(faults, FaultKind::kCut, target);
    const Fault* stall = FindFault(faults, FaultKind::kStall, target);
    if (!cut && !stall) {
      res.set_content(std::move(body), type);
      return;
    }
    auto shared = std::make_shared<std::string>(std::move(body));
    const std::size_t half = shared->size() / 2;
    const bool cutOff = cut != nullptr;
    const long stallSeconds = stall ? std::strtol(stall->value.c_str(), nullptr, 10) : 0;
    res.set_content_provider(shared->size(), type,
                             [this, shared, half, cutOff, stallSeconds](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                               if (offset < half) return sink.write(shared->data() + offset, half - offset);
                               if (cutOff) return false;  // the connection closes short of the announced length
                               if (!Sleep(stallSeconds)) return false;
                               return sink.write(shared->data() + offset, shared->size() - offset);
                             });
  }

  void Page(const httplib::Request& req, httplib::Response& res) {
    DuctRequest request = ReadDuctRequest(PageQueryOf(req.params));
    if (request.duct) sessions.RememberDuct(request.vxsid, *request.duct);
    std::optional<std::string> choice = request.duct ? sessions.ChoiceOf(request.vxsid) : std::nullopt;
    res.status = request.duct ? 200 : 400;
    const std::string vxsid = request.vxsid;
    Send(res, RenderPage(catalogue, request, choice), kHtml, sessions.FaultsFor(vxsid), FaultTarget::kPage);
  }

  void Choose(const httplib::Request& req, httplib::Response& res) {
    const bool json = req.get_header_value("Accept").find("application/json") != std::string::npos;
    const std::string vxsid = req.get_param_value("vxsid");
    const std::string id = req.get_param_value("id");
    const Silencer* chosen = catalogue.Find(id);
    std::string problem;
    if (!IsValidSessionId(vxsid)) problem = "The choice carries no valid session identifier (vxsid).";
    else if (!chosen) problem = "The catalogue has no silencer \"" + id + "\".";
    if (problem.empty()) sessions.Choose(vxsid, id);
    res.status = problem.empty() ? 200 : 400;
    if (json) {
      res.set_content(problem.empty() ? "{\"ok\":true,\"id\":" + JsonString(chosen->id) +
                                            ",\"productCode\":" + JsonString(chosen->productCode) +
                                            ",\"description\":" + JsonString(chosen->description) +
                                            ",\"sketch\":" + JsonString(DimensionSketch(*chosen)) + "}"
                                      : "{\"ok\":false,\"message\":" + JsonString(problem) + "}",
                      kJson);
    } else {
      res.set_content(RenderChoicePage(problem.empty() ? chosen : nullptr, problem), kHtml);
    }
  }

  void Export(const std::string& vxsid, httplib::Response& res) {
    ExportRequest request;
    request.faults = sessions.FaultsFor(vxsid);
    if (IsValidSessionId(vxsid)) {
      std::optional<std::string> choice = sessions.ChoiceOf(vxsid);
      const Silencer* chosen = choice ? catalogue.Find(*choice) : nullptr;
      if (chosen) {
        int count = 1;
        if (const Fault* f = FindFault(request.faults, FaultKind::kDevices, FaultTarget::kExport))
          count = std::atoi(f->value.c_str());
        std::optional<Duct> duct = sessions.DuctOf(vxsid);
        request.devices = DevicesFor(catalogue, *chosen, duct ? &*duct : nullptr, count);
        request.ddqUrl = FileUrl(kDictionaryFileName, vxsid);
        request.qpdUrl = FileUrl(kDatabaseFileName, vxsid);
      }
    }
    Send(res, BuildExport(request), kXml, request.faults, FaultTarget::kExport);
  }

  void File(const httplib::Request& req, httplib::Response& res, std::string path, FaultTarget target) {
    const std::vector<Fault> faults = sessions.FaultsFor(req.get_param_value("vxsid"));
    if (target == FaultTarget::kDdq && FindFault(faults, FaultKind::kNoClass, target))
      path = files.dictionaryWithoutClassPath;
    if (target == FaultTarget::kQpd && FindFault(faults, FaultKind::kNoQModel, target))
      path = files.databaseWithoutQModelPath;
    std::string body = ReadWholeFile(path);
    if (body.empty()) {
      res.status = 404;
      res.set_content("<!DOCTYPE html>\n<html><body><h1>Not Found</h1></body></html>\n", kHtml);
      return;
    }
    Send(res, std::move(body), kBinary, faults, target);
  }

  // Bytes 0, 1, ..., 250, 0, 1, ...: byte i is i mod 251, so a reader can check every byte.
  void Blob(const httplib::Request& req, httplib::Response& res) {
    const std::string text = req.get_param_value("bytes");
    auto size = ParsePositiveDecimal(text);
    const bool zero = text == "0";
    if (!zero && (!size || *size != static_cast<double>(static_cast<std::uint64_t>(*size)) || *size > kMaxBlobBytes)) {
      res.status = 400;
      res.set_content("bytes must be a whole number from 0 to 8 GiB\n", "text/plain");
      return;
    }
    if (zero) {
      res.set_content("", kBinary);
      return;
    }
    const std::uint64_t total = static_cast<std::uint64_t>(*size);
    auto pattern = std::make_shared<std::vector<char>>(kBlobChunk + 251);
    for (std::size_t i = 0; i < pattern->size(); ++i) (*pattern)[i] = static_cast<char>(i % 251);
    res.set_content_provider(total, kBinary, [pattern](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
      const std::size_t n = std::min(length, kBlobChunk);
      return sink.write(pattern->data() + offset % 251, n);
    });
  }

  void Control(const httplib::Request& req, httplib::Response& res, const std::string& what) {
    if (!IsLoopback(req.remote_addr)) {
      res.status = 403;
      res.set_content("control is for loopback clients only\n", "text/plain");
      return;
    }
    // Any web page the user opens can post a form to loopback; it cannot know the token, nor send the header.
    if (!SameSecret(req.get_header_value(kControlTokenHeader), controlToken)) {
      res.status = 403;
      res.set_content(std::string("control routes need the header ") + kControlTokenHeader +
                          " with the token the configurator printed at start\n",
                      "text/plain");
      return;
    }
    const std::string vxsid = req.get_param_value("vxsid");
    if (!vxsid.empty() && !IsValidSessionId(vxsid)) {
      res.status = 400;
      res.set_content("invalid vxsid\n", "text/plain");
      return;
    }
    if (what == "fault") {
      std::string error;
      auto fault = MakeFault(req.get_param_value("kind"), req.get_param_value("value"), req.get_param_value("target"), &error);
      if (!fault) {
        res.status = 400;
        res.set_content(error + "\n", "text/plain");
        return;
      }
      sessions.AddFault(vxsid, *fault);
    } else if (what == "clear") {
      sessions.ClearFaults(vxsid);
    } else if (what == "reset") {
      sessions.ClearAll();
    } else if (what == "choose") {
      if (!IsValidSessionId(vxsid) || !catalogue.Find(req.get_param_value("id"))) {
        res.status = 400;
        res.set_content("choose needs a valid vxsid and a catalogue id\n", "text/plain");
        return;
      }
      sessions.Choose(vxsid, req.get_param_value("id"));
    }
    res.set_content("ok\n", "text/plain");
  }

  void Routes() {
    http.Get("/vexor", [this](const httplib::Request& q, httplib::Response& r) { Page(q, r); });
    http.Post("/vexor/choose", [this](const httplib::Request& q, httplib::Response& r) { Choose(q, r); });
    http.Get(R"(/vexor/export/([^/]*)\.xml)", [this](const httplib::Request& q, httplib::Response& r) {
      Export(q.matches[1].str(), r);
    });
    http.Get(std::string("/vexor/files/") + kDictionaryFileName, [this](const httplib::Request& q, httplib::Response& r) {
      File(q, r, files.dictionaryPath, FaultTarget::kDdq);
    });
    http.Get(std::string("/vexor/files/") + kDatabaseFileName, [this](const httplib::Request& q, httplib::Response& r) {
      File(q, r, files.databasePath, FaultTarget::kQpd);
    });
    http.Get("/vexor/files/blob", [this](const httplib::Request& q, httplib::Response& r) { Blob(q, r); });
    for (const char* what : {"fault", "clear", "reset", "choose"}) {
      std::string name = what;
      http.Post("/control/" + name, [this, name](const httplib::Request& q, httplib::Response& r) { Control(q, r, name); });
    }
    http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
      res.status = 500;
      res.set_content(kServerErrorPage, kHtml);
    });
    http.set_logger([this](const httplib::Request& q, const httplib::Response& r) {
      if (logRequests) {
        std::fprintf(stderr, "configurator: %s %s %d\n", PrintableForLog(q.method).c_str(),
                     PrintableForLog(q.path).c_str(), r.status);
      }
    });
    // A body larger than any form is refused by the length it declares, before a byte of it is read; a client
    // that asks first (Expect: 100-continue) is told so and sends nothing.
    http.set_payload_max_length(kMaxRequestBody);
    http.set_expect_100_continue_handler([](const httplib::Request& q, httplib::Response& r) {
      const auto length = DeclaredLength(q);
      if (!length || *length <= kMaxRequestBody) return 100;
      r.status = 413;
      return 413;
    });
    http.set_pre_routing_handler([](const httplib::Request& q, httplib::Response& r) {
      const auto length = DeclaredLength(q);
      if (!length || *length <= kMaxRequestBody) return httplib::Server::HandlerResponse::Unhandled;
      r.status = 413;
      r.set_content("The request body is larger than " + std::to_string(kMaxRequestBody) + " bytes.\n", "text/plain");
      return httplib::Server::HandlerResponse::Handled;
    });
  }
};

ConfiguratorServer::ConfiguratorServer(Catalogue catalogue, DatabaseFiles files) : impl_(std::make_unique<Impl>()) {
  impl_->catalogue = std::move(catalogue);
  impl_->files = std::move(files);
  impl_->Routes();
  // The library's default also sets SO_REUSEPORT, with which a second server on a taken port listens too and
  // the kernel splits the connections between the two. Only SO_REUSEADDR: the port is ours alone, and a
  // restart may still take it while old connections linger.
  impl_->http.set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  });
  // A thread for each connection: sockets that dawdle over their request hold their own thread, not the pages'.
  impl_->http.new_task_queue = [] { return new ConnectionPool(kMaxWorkers); };
  // One request per connection. A body refused by its length is never read, and the connection must not stay
  // open to take that body for the next request; idle connections do not hold a thread waiting either.
  impl_->http.set_keep_alive_max_count(1);
}

ConfiguratorServer::~ConfiguratorServer() { Stop(); }

void ConfiguratorServer::AddGlobalFault(const Fault& fault) { impl_->sessions.AddFault("", fault); }
void ConfiguratorServer::SetRequestLog(bool on) { impl_->logRequests = on; }
void ConfiguratorServer::SetControlToken(const std::string& token) { impl_->controlToken = token; }

int ConfiguratorServer::Bind(int port) {
  impl_->port = port == 0 ? impl_->http.bind_to_any_port("127.0.0.1")
                          : (impl_->http.bind_to_port("127.0.0.1", port) ? port : -1);
  if (impl_->port > 0) impl_->http.WidenBacklog();
  return impl_->port;
}

bool ConfiguratorServer::Serve() { return impl_->http.listen_after_bind(); }

void ConfiguratorServer::Stop() {
  {
    std::lock_guard<std::mutex> lock(impl_->stopMutex);
    impl_->stopping = true;
  }
  impl_->stopSignal.notify_all();
  impl_->http.CloseListener();
}

}  // namespace configurator
