// DownloadFile against a scripted loopback server (the Internet port's test server, plain sockets on both
// platforms): results, messages and what lands in the file.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "cadhost/control.h"
#include "inet_fetch.h"
#include "platform/fault_switchboard.h"
#include "script_server.h"
#include "test_common/temp_folder.h"
#include "test_common/wine.h"
#include "web/web_access.h"

namespace {

namespace fs = std::filesystem;
using inet_test::BlobPattern;
using inet_test::Response;
using test_common::ReadFile;
using test_common::WriteFile;

const std::string kPrefix = "Brondel Vexor plugin: Error DownloadFile: ";
#ifndef _WIN32
const std::string kDiskFull = "Brondel Vexor plugin: No space left on device\n";
#endif
const std::string kErrorPage = "<html><body><h1>Internal Server Error</h1></body></html>";

// /blob?bytes=N: N bytes of the blob pattern; /error: a 500 error page; /cut: half the announced body, then
// the connection closes.
std::string Serve(const std::string& target) {
  const std::string blob = "/blob?bytes=";
  if (target.rfind(blob, 0) == 0) return Response(200, BlobPattern(std::stoul(target.substr(blob.size()))));
  if (target == "/error") return Response(500, kErrorPage);
  if (target == "/cut") return Response(200, BlobPattern(5000), 10000);
  return Response(404, "not found");
}

class DownloadFileTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY", "BRONDEL_INET_RECEIVE_TIMEOUT_MS"})
      inet_test::SetVariable(name, nullptr);
  }
  void SetUp() override { ASSERT_TRUE(faults::Set("inet.InternetGetConnectedState:1+=connected")); }
  void TearDown() override {
    faults::ClearAll();
    inet_test::SetVariable("BRONDEL_INET_RECEIVE_TIMEOUT_MS", nullptr);
  }

  std::string Url(const std::string& target) const { return server_.Base() + target; }
  std::string Path(const std::string& name) const { return folder_.File(name); }

  inet_test::ScriptServer server_{Serve};
  test_common::TempFolder folder_;
  cadhost::PrintCapture printed_;
};

TEST_F(DownloadFileTest, ResourceOfExactlyOneBlockIsWholeAfterAnEmptyRead) {
  for (int bytes : {1023, 1024, 1025, 0, 300000}) {
    SCOPED_TRACE(bytes);
    const std::string path = Path("blob" + std::to_string(bytes));
    EXPECT_EQ(DownloadFile(Url("/blob?bytes=" + std::to_string(bytes)).c_str(), path.c_str()), 1);
    EXPECT_EQ(ReadFile(path), BlobPattern(static_cast<std::size_t>(bytes)));
  }
  EXPECT_EQ(printed_.text(), "");
}

TEST_F(DownloadFileTest, ErrorPageIsSavedAsTheContentWithResultOne) {
  const std::string path = Path("output.xml");
  EXPECT_EQ(DownloadFile(Url("/error").c_str(), path.c_str()), 1);
  EXPECT_EQ(ReadFile(path), kErrorPage);
  EXPECT_EQ(printed_.text(), "");
}

TEST_F(DownloadFileTest, NoConnectionLeavesAnEmptyFile) {
  const std::string path = Path("output.xml");
  WriteFile(path, "an earlier export");
  ASSERT_TRUE(faults::Set("inet.InternetGetConnectedState"));
  EXPECT_EQ(DownloadFile(Url("/blob?bytes=10").c_str(), path.c_str()), -2);
  EXPECT_EQ(printed_.text(), kPrefix + "There is no connection to internet\n");
  EXPECT_TRUE(fs::exists(path));
  EXPECT_EQ(ReadFile(path), "");
  EXPECT_TRUE(server_.Targets().empty());
}

TEST_F(DownloadFileTest, TransferCutPartWayKeepsWhatArrivedAndFails) {
  const std::string path = Path("output.xml");
  EXPECT_EQ(DownloadFile(Url("/cut").c_str(), path.c_str()), -7);
  EXPECT_EQ(ReadFile(path), BlobPattern(5000));
  EXPECT_EQ(printed_.text(), kPrefix + "Can't read file from internet\n");
}

// A server that takes the request and does not answer: the download gives up after the receive time-out (the
// address never opened) rather than waiting as long as the server likes.
TEST_F(DownloadFileTest, ServerThatNeverAnswersFailsAfterTheReceiveTimeout) {
  if (test_common::UnderWine()) {
    // Windows applies INTERNET_OPTION_RECEIVE_TIMEOUT set on the session to the wait for the response; Wine 8
    // accepts the option, reads it back as 0 and waits as long as the server likes.
    GTEST_SKIP() << "Wine's WinINet ignores the session's receive time-out";
  }
  std::mutex mutex;
  std::condition_variable changed;
  bool released = false;
  inet_test::ScriptServer silent([&](const std::string&) {
    std::unique_lock<std::mutex> lock(mutex);
    // A download that ignored its time-out gets a whole answer at last, and so fails the test.
    const bool gaveUp = changed.wait_for(lock, std::chrono::seconds(30), [&] { return released; });
    return gaveUp ? std::string() : Response(200, "an answer long after the time-out");
  });
  inet_test::SetVariable("BRONDEL_INET_RECEIVE_TIMEOUT_MS", "1500");  // long enough for a busy machine to connect
  const std::string path = Path("output.xml");
  const int result = DownloadFile((silent.Base() + "/export.xml").c_str(), path.c_str());
  {
    std::lock_guard<std::mutex> lock(mutex);
    released = true;
  }
  changed.notify_all();
  EXPECT_EQ(result, -4);
  // The fixed text, with the time-out and the address named before it.
  EXPECT_EQ(printed_.text(), "Brondel Vexor plugin: Nothing received from " + silent.Base() +
                                 "/export.xml for 1500 ms (the receive time-out).\n" + kPrefix +
                                 "Can't open file from internet\n");
  EXPECT_EQ(ReadFile(path), "");
  EXPECT_EQ(silent.Targets(), std::vector<std::string>{"/export.xml"});
}

TEST_F(DownloadFileTest, TargetThatCannotBeCreatedGivesMinusOne) {
  WriteFile(Path("plain"), "x");
  struct Case {
    const char* what;
    std::string path;
  };
  std::vector<Case> cases{{"missing folder", Path("missing/output.xml")},
                          {"a folder", folder_.path()},
                          {"below a file", Path("plain/output.xml")}};
#ifndef _WIN32
  // Windows ignores the read-only attribute of a folder: files are still made in it.
  fs::create_directory(Path("locked"));
  fs::permissions(Path("locked"), fs::perms::owner_read | fs::perms::owner_exec);
  if (geteuid() != 0) cases.push_back({"read-only folder", Path("locked/output.xml")});  // root writes anywhere
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    printed_.clear();
    EXPECT_EQ(DownloadFile(Url("/blob?bytes=10").c_str(), c.path.c_str()), -1);
    EXPECT_EQ(printed_.text(), kPrefix + "Can't create file\n");
  }
  EXPECT_TRUE(server_.Targets().empty()) << "nothing is fetched for a file that cannot be made";
  EXPECT_EQ(ReadFile(Path("plain")), "x");
}

TEST_F(DownloadFileTest, MissingParametersAndUnopenableAddresses) {
  const std::string path = Path("f");
  struct Case {
    const char* url;
    const char* file;
    int result;
    std::string message;
  };
  const std::string closed = "http://127.0.0.1:" + std::to_string(inet_test::ClosedPort()) + "/nothing-listens-here";
  for (const Case& c : {Case{nullptr, path.c_str(), -1, "Wrong parameter Url == NULL\n"},
                        Case{"http://127.0.0.1/", nullptr, -1, "Wrong parameter SaveFileName == NULL\n"},
                        Case{closed.c_str(), path.c_str(), -4, "Can't open file from internet"},
                        Case{"file:///etc/hostname", path.c_str(), -4, "Can't open file from internet"},
                        Case{"", path.c_str(), -4, "Can't open file from internet"}}) {
    SCOPED_TRACE(c.url ? c.url : "(null)");
    printed_.clear();
    EXPECT_EQ(DownloadFile(c.url, c.file), c.result);
    EXPECT_EQ(printed_.text(), kPrefix + c.message + "\n");
  }
}

// Records what DownloadFile tells its observer; says stop on the call numbered `stopAt` (0: never).
class RecordingObserver : public DownloadObserver {
 public:
  explicit RecordingObserver(int stopAt = 0) : stopAt_(stopAt) {}
  bool Progress(long long bytes, long long total) override {
    calls.push_back({bytes, total});
    return static_cast<int>(calls.size()) != stopAt_;
  }
  std::vector<std::pair<long long, long long>> calls;

 private:
  int stopAt_;
};

TEST_F(DownloadFileTest, ObserverHearsEveryByteAndTheAnnouncedLength) {
  constexpr long long kSize = 10ll << 20;
  const std::string path = Path("output.qpd");
  RecordingObserver observer;
  EXPECT_EQ(DownloadFile(Url("/blob?bytes=" + std::to_string(kSize)).c_str(), path.c_str(), &observer), 1);
  EXPECT_EQ(printed_.text(), "");
  EXPECT_EQ(ReadFile(path), BlobPattern(static_cast<std::size_t>(kSize)));
  ASSERT_GE(observer.calls.size(), 2u);
  EXPECT_EQ(observer.calls.front().first, 0);  // told as the transfer starts
  EXPECT_EQ(observer.calls.back(), std::make_pair(kSize, kSize));
  for (std::size_t i = 1; i < observer.calls.size(); ++i) {
    EXPECT_LE(observer.calls[i - 1].first, observer.calls[i].first) << "call " << i;
    if (observer.calls[i].second >= 0) {
      EXPECT_EQ(observer.calls[i].second, kSize) << "call " << i;
    }
  }
}

TEST_F(DownloadFileTest, ObserverWithoutAnnouncedLengthAndWithFailuresKeepsTheResults) {
  // No length announced: the body until the connection closes; the total stays unknown.
  inet_test::ScriptServer unannounced([](const std::string&) {
    return std::string("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n") + BlobPattern(5000);
  });
  RecordingObserver observer;
  const std::string path = Path("output.xml");
  EXPECT_EQ(DownloadFile((unannounced.Base() + "/x").c_str(), path.c_str(), &observer), 1);
  EXPECT_EQ(ReadFile(path), BlobPattern(5000));
  ASSERT_FALSE(observer.calls.empty());
  EXPECT_EQ(observer.calls.back(), std::make_pair(5000ll, -1ll));
  // The results and texts of the plain call.
  RecordingObserver cut;
  EXPECT_EQ(DownloadFile(Url("/cut").c_str(), path.c_str(), &cut), -7);
  EXPECT_EQ(ReadFile(path), BlobPattern(5000));
  EXPECT_EQ(printed_.text(), kPrefix + "Can't read file from internet\n");
  printed_.clear();
  RecordingObserver closed;
  const std::string closedUrl = "http://127.0.0.1:" + std::to_string(inet_test::ClosedPort()) + "/x";
  EXPECT_EQ(DownloadFile(closedUrl.c_str(), path.c_str(), &closed), -4);
  EXPECT_EQ(printed_.text(), kPrefix + "Can't open file from internet\n");
}

// A server that drips its headers (the address never opens) or its body: the observer's stop ends the
// transfer at once with -8, whatever call it waits in; the observer is not asked again.
TEST_F(DownloadFileTest, ObserverStopsADrippingTransfer) {
  const std::string response = Response(200, BlobPattern(200000));
  struct Case {
    const char* what;
    std::size_t from;
  } cases[] = {{"headers", 5}, {"body", inet_test::BodyOffset(response) + 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Unstopped, either takes 200 s or more: the test's time-out would end it.
    inet_test::ScriptServer dripping([&](const std::string&) { return response; },
                                     {c.from, 1, std::chrono::milliseconds(100)});
    const std::string path = Path(std::string(c.what) + ".xml");
    RecordingObserver observer(3);
    printed_.clear();
    EXPECT_EQ(DownloadFile((dripping.Base() + "/export").c_str(), path.c_str(), &observer), -8);
    EXPECT_EQ(printed_.text(), kPrefix + "Download cancelled\n");
    EXPECT_EQ(observer.calls.size(), 3u);
    const std::string kept = ReadFile(path);
    EXPECT_EQ(kept, BlobPattern(200000).substr(0, kept.size()));
    EXPECT_EQ(dripping.Targets(), std::vector<std::string>{"/export"});
  }
}

// A server that takes the request and sends nothing at all: the stop ends the wait at once, also where the
// receive time-out is not applied (Wine).
TEST_F(DownloadFileTest, ObserverStopsAServerThatSendsNothing) {
  std::mutex mutex;
  std::condition_variable changed;
  bool released = false;
  inet_test::ScriptServer silent([&](const std::string&) {
    std::unique_lock<std::mutex> lock(mutex);
    // A download that was not stopped gets a whole answer at last, and so fails the test.
    const bool stopped = changed.wait_for(lock, std::chrono::seconds(30), [&] { return released; });
    return stopped ? std::string() : Response(200, "an answer long after the stop");
  });
  RecordingObserver observer(3);
  const std::string path = Path("output.xml");
  const int result = DownloadFile((silent.Base() + "/export.xml").c_str(), path.c_str(), &observer);
  {
    std::lock_guard<std::mutex> lock(mutex);
    released = true;
  }
  changed.notify_all();
  EXPECT_EQ(result, -8);
  EXPECT_EQ(printed_.text(), kPrefix + "Download cancelled\n");
  EXPECT_EQ(observer.calls.size(), 3u);
  EXPECT_EQ(ReadFile(path), "");
}

TEST_F(DownloadFileTest, ObserverStopBeforeAnythingArrivedCancels) {
  RecordingObserver observer(1);
  const std::string path = Path("output.xml");
  EXPECT_EQ(DownloadFile(Url("/blob?bytes=300000").c_str(), path.c_str(), &observer), -8);
  EXPECT_EQ(printed_.text(), kPrefix + "Download cancelled\n");
  EXPECT_EQ(observer.calls.size(), 1u);
}

#ifndef _WIN32
// POSIX only: Windows has no device whose writes fail (its NUL takes everything) and no per-process file-size
// limit with which a test could fill the disk.
TEST_F(DownloadFileTest, FailingWriteGivesMinusFive) {
  EXPECT_EQ(DownloadFile(Url("/blob?bytes=5000").c_str(), "/dev/full"), -5);
  // The system's reason before the fixed text: a full disk is named.
  EXPECT_EQ(printed_.text(), kDiskFull + kPrefix + "Can't write to file\n");
}

// A disk that fills up part-way: a file-size limit in a child process (SIGXFSZ ignored, so the write fails
// with EFBIG). Small downloads are still held in memory when the file is closed, so their failure is found
// only then; large ones fail at a write. Either way DownloadFile must say so before it returns.
TEST_F(DownloadFileTest, DiskFullPartWayGivesMinusFiveWhenFoundAtAWriteOrOnClosing) {
  struct Case {
    long long bytes, limit;
  } cases[] = {{5000, 1000}, {300000, 100000}, {300000, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bytes) + " bytes, limit " + std::to_string(c.limit));
    const std::string path = Path("full" + std::to_string(c.bytes) + "_" + std::to_string(c.limit));
    const std::string url = Url("/blob?bytes=" + std::to_string(c.bytes));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit limit{static_cast<rlim_t>(c.limit), static_cast<rlim_t>(c.limit)};
      signal(SIGXFSZ, SIG_IGN);
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(90);
      cadhost::PrintCapture printed;
      const int result = DownloadFile(url.c_str(), path.c_str());
      if (result != -5) _exit(100 + (result < 0 ? -result : result));
      _exit(printed.text() == kDiskFull + kPrefix + "Can't write to file\n" ? 0 : 91);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "100 + |result| when the result was not -5, 91 for a wrong message";
    EXPECT_LE(static_cast<long long>(ReadFile(path).size()), c.limit);
  }
}
#endif

}  // namespace
