// The "BronSIL" command: one run of the silencer workflow inside a transaction on the drawing.
#include <string>

#include "command_texts.h"
#include "workflow/plugin_resources.h"
#include "product_names.h"
#include "workflow/configurator_address.h"
#include "document_transaction.h"
#include "platform/acad/host.h"
#include "platform/win/message_box.h"
#include "modules/plugin_names.h"
#include "support/caught_exception.h"
#include "support/diagnostics.h"
#include "support/utilities.h"
#include "workflow/vx_conn.h"

namespace {

win::HWND MainWindow() { return static_cast<win::HWND>(acad::adsw_acadMainWnd()); }

// The command's work on one Vexor session: connect, select the duct, collect its silencer devices, let the
// designer choose a product in the product browser, fetch the configurator's export, show the registration
// dialog, add the device to the product database and queue its insertion in the host. 0 when the product was
// installed; exceptions go to the handler.
int RunSilencerSteps(VxConn& conn, const std::string& baseAddress) {
  if (conn.Initialize() < 0) return -1;
  if (SelectDuct(conn) < 0) return -1;
  xml::Element root = conn.sessionDocument.FirstChildElement();
  if (conn.CollectSilencerDevices(root, product_names::kCommandWord) < 0) return -1;

  const std::string pageAddress =
      BuildConfiguratorPageAddress(baseAddress, conn.sessionId, root.FirstChildElement("duct"));
  const std::string title =
      std::string(support::kProductTitle) + " " + support::GetModuleVersionText(PluginModuleFileName());
  if (RunProductBrowser(conn, kProductBrowserFileName, product_names::kCommandWord, pageAddress.c_str(), title.c_str()) < 0)
    return -1;

  if (conn.GetResultsFromConfigurator(BuildExportAddress(baseAddress, conn.sessionId).c_str()) < 0) {
    support::ShowMessageBox(MainWindow(), kNoProductExportedText, support::kProductTitle, win::MB_OK | win::MB_ICONERROR);
    return -1;
  }
  if (ShowRegistrationDialog(MainWindow(), conn) < 0) return -1;
  if (conn.AddDeviceFromXMLToDatabase(product_names::kCommandWord) < 0) return -1;
  if (conn.InstallSilencer() < 0) return -1;
  return 0;
}

}  // namespace

void BronSilencer() {
  // The dialog templates announce themselves from an object of their own; naming the table here keeps that
  // object, and so its announcement, in every module that has the command.
  static_cast<void>(plugin_resources::Table());
  // A bad address setting ends the command before anything is touched.
  std::string baseAddress, problem;
  if (!GetConfiguratorBaseAddress(&baseAddress, &problem)) {
    support::PrintToCommandLine("\n%s: %s\n", support::kProductTitle, problem.c_str());
    return;
  }
  try {
    DocumentTransaction transaction;
    transaction.Start();
    transaction.abortOnExit = true;
    // Declared after the transaction: the session is destroyed first, then the transaction finished, also
    // while an exception leaves the steps.
    VxConn conn;
    if (RunSilencerSteps(conn, baseAddress) == 0) transaction.abortOnExit = false;
  } catch (...) {
    support::PrintCaughtException(kCommandReportName, __FILE__, __LINE__, kCommandReportName);
  }
}
