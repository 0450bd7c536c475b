// The configurator's export: fetched into the work folder as "output.xml", its error and warning texts
// shown, its root made the session document's root and its first "device" the session's device.
#include <string>
#include <vector>

#include "workflow/host_command_text.h"
#include "platform/acad/host.h"
#include "platform/win/files.h"
#include "platform/win/message_box.h"
#include "platform/win/temp_files.h"
#include "support/caught_exception.h"
#include "support/diagnostics.h"
#include "workflow/vx_conn.h"
#include "watched_download.h"
#include "web/web_access.h"

namespace {

constexpr char kExportFileName[] = "output.xml";
// The line before the "No product exported." box that says why: the XML reader's complaint.
constexpr char kExportUnreadableFormat[] = "\n%s: The exported product can not be read: %s\n";

// Why the product of this device can never be installed: its family key is an answer of the host's insertion
// command, which no user code can make safe. "" when it can.
std::string FamilyKeyProblem(const xml::Element& device) {
  const xml::Element id = device.FirstChildElement("ID", false);
  if (id.IsNull()) return std::string();  // the import names a missing key
  return host_command_text::FamilyKeyProblem(id.GetText(false));
}

// The text of the root's first child of that name; "" when there is none or it has no text.
std::string ChildText(const xml::Element& root, const char* name) {
  const xml::Element child = root.FirstChildElement(name, false);
  return child.IsNull() ? std::string() : child.GetText(false);
}

}  // namespace

int VxConn::GetResultsFromConfigurator(const char* exportAddress) {
  const std::string path = std::string(workFolder) + "/" + kExportFileName;
  const bool localData = std::string(workFolder) == defaultWorkFolder && win::_access(path.c_str(), 0) == 0;
  if (localData) {
    support::PrintToCommandLine("%s: Local data used.\n", support::kProductTitle);
  } else if (exportAddress != nullptr) {
    win::DeleteFileA(path.c_str());
    if (DownloadWatched(exportAddress, path.c_str(), kExportFileName) < 0) return -1;
  }

  int result = 0;
  xml::Document exported;
  std::string errorText, warningText;
  try {
    bool loaded = true;
    try {
      exported.LoadFile(path);
      exported.FirstChildElement();
    } catch (const xml::Exception& failure) {
      loaded = false;
      result = -2;
      support::PrintToCommandLine(kExportUnreadableFormat, support::kProductTitle, failure.description().c_str());
    }
    if (loaded) {
      const xml::Element root = exported.FirstChildElement();
      errorText = ChildText(root, "error");
      warningText = ChildText(root, "warning");
    }
  } catch (...) {
    support::PrintCaughtException("Failed to get results from webserver.", __FILE__, __LINE__,
                                  "VxConn::GetResultsFromConfigurator");
  }

  win::HWND owner = acad::adsw_acadMainWnd();
  if (!errorText.empty()) {
    support::ShowMessageBox(owner, errorText.c_str(), support::kProductTitle, win::MB_OK | win::MB_ICONERROR);
    result = -6;
  }
  if (!warningText.empty()) {
    const std::string question = warningText + "\nContinue?";
    if (support::ShowMessageBox(owner, question.c_str(), support::kProductTitle, win::MB_YESNO | win::MB_ICONWARNING) !=
        win::IDYES) {
      result = -5;
    }
  }
  if (result != 0) return result;

  try {
    const xml::Element sessionRoot = sessionDocument.FirstChildElement();
    const xml::Element newRoot = sessionDocument.ReplaceChild(sessionRoot, exported.FirstChildElement());
    deviceElement = newRoot.FirstChildElement("device", false);
    if (deviceElement.IsNull()) {
      support::PrintToCommandLine("\n%s: Can not find product data in output.xml", support::kProductTitle);
      return -1;
    }
    // The last device is the one installed: refuse it now, before the user is asked for a user code.
    const std::vector<xml::Element> devices = newRoot.ChildElements("device");
    const std::string problem = FamilyKeyProblem(devices.back());
    if (!problem.empty()) {
      support::PrintToCommandLine("\n%s: %s\n", support::kProductTitle, problem.c_str());
      deviceElement = xml::Element();
      return -1;
    }
    return 0;
  } catch (const xml::Exception& failure) {
    support::PrintToCommandLine("%s: Can't parse xml data %s.\n", support::kProductTitle,
                                failure.description().c_str());
    return -2;
  } catch (...) {
    support::PrintCaughtException("Failed to get results from configurator.", __FILE__, __LINE__,
                                  "VxConn::GetResultsFromConfigurator");
    return -2;
  }
}
