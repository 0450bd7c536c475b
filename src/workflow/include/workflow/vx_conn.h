// VxConn: one run of the silencer command. It is the host link (VXComUtils) plus what the workflow needs:
// the session document, the session identifier sent to the configurator, the folder for downloaded files,
// the running product browser and the optional usage reporter.
//
// Every step returns 0 to go on and a negative value to stop; the user has been told why by then.
// Each step lives in a file of its own (vx_conn.cpp, configurator_results.cpp, user_codes.cpp, ...).
#pragma once

#include <string>

#include "platform/com.h"
#include "platform/win.h"
#include "hostlink/vx_com_utils.h"
#include "xml/document.h"
#include "xml/element.h"

// The usage reporter's dual interface and its record; declared in platform/usage_com.h.
namespace usage_com {
class IUsageReporter;
struct UsageRecord;
}  // namespace usage_com

class VxConn : public VXComUtils {
 public:
  VxConn();
  ~VxConn() override;

  int Initialize() override;
  int Uninitialize() override;

  // The eight slots for the usage reporter; texts in the ANSI code page.
  usage_com::UsageRecord MakeUsageRecord(const char* text1, const char* text2);

  // Configurator results: downloads the export (null address: the file already in the work folder) and
  // makes its root the session document's root; 0 when deviceElement points to a device.
  int GetResultsFromConfigurator(const char* exportAddress);

  // User codes of the project's parts of one class.
  std::string GetFirstFreeUserCode(const char* className, const char* suffix);
  bool IsUserCodeInUse(const char* className, const char* code);
  // Lists the project's silencer products under `rootElement` ("SilencerDevices").
  int CollectSilencerDevices(xml::Element rootElement, const char* commandWord);

  // Writes every exported device into the product database (device import).
  int AddDeviceFromXMLToDatabase(const char* commandWord);
  // Registers the product in the project and queues the host's insertion command.
  int InstallSilencer();

  // Members, in this order.
  xml::Document sessionDocument;
  xml::Element deviceElement;  // a handle into sessionDocument; null until the results step finds a device
  char workFolder[260] = {};
  std::string sessionId;
  win::HANDLE browserProcess = nullptr;
  char defaultWorkFolder[260] = {};
  usage_com::IUsageReporter* usageReporter = nullptr;  // counted reference

 private:
  bool oleInitialized_ = false;  // Initialize's OleInitialize succeeded; Uninitialize balances it
};

// The steps that are free functions.
int SelectDuct(VxConn& conn);
int ShowRegistrationDialog(win::HWND owner, VxConn& conn);
int RunProductBrowser(VxConn& conn, const char* exeName, const char* commandWord, const char* pageAddress,
                      const char* title);
// The handler of "BronSIL".
void BronSilencer();
