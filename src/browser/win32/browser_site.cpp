/*
 * Embeds the WebBrowser control in a host window as its OLE container. EmbedBrowser makes a
 * BrowserSite, keeps it in the host's GWLP_USERDATA, creates the browser, gives it the site's
 * client site, activates it in place and connects the navigation event sink. Each later call finds
 * the site again through the host window and does nothing when there is none. UnembedBrowser
 * disconnects the events, closes and releases the browser, and deletes the site. "app:" addresses
 * are caught both in TranslateUrl and in BeforeNavigate2; the number is posted to the host and the
 * blank page is shown instead.
 */
#include "browser/win32/browser_site.h"

#include <exdisp.h>
#include <exdispid.h>
#include <mshtmhst.h>
#include <ole2.h>
#include <olectl.h>

#include <cstring>
#include <new>
#include <optional>

#include "browser/url_translation.h"

namespace browser {
namespace {

// Declared ahead because each interface class holds a reference to the site it lives in.
struct BrowserSite;

// The container's interfaces live inside the site and find it through `site`. They count no references: the
// site lives as long as the host window holds it, and the browser object is closed before it goes.
class ClientSite final : public IOleClientSite {
 public:
  explicit ClientSite(BrowserSite& owner) : site(owner) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  // The counts are constant because the object's lifetime is the site's; the value returned
  // carries no meaning.
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE SaveObject() override { return E_NOTIMPL; }
  // Out pointers are set to null before each failure, so a caller that reads them anyway finds
  // null.
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** moniker) override {
    if (moniker) *moniker = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** container) override {
    if (container) *container = nullptr;
    // No container is offered, so the browser cannot enumerate sibling objects.
    return E_NOINTERFACE;
  }
  HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }

  BrowserSite& site;
};

class InPlaceSite final : public IOleInPlaceSite {
 public:
  explicit InPlaceSite(BrowserSite& owner) : site(owner) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnUIActivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, RECT*, RECT*,
                                             OLEINPLACEFRAMEINFO* info) override;
  HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT position) override;

  BrowserSite& site;
};

class InPlaceFrame final : public IOleInPlaceFrame {
 public:
  explicit InPlaceFrame(BrowserSite& owner) : site(owner) {}
  // The frame answers no interface at all, not even IUnknown; the browser reaches it only through
  // GetWindowContext.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
    if (object) *object = nullptr;
    return E_NOTIMPL;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetBorder(LPRECT) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS) override { return E_NOTIMPL; }
  // The active object is not kept: TranslateBrowserKey asks the browser for it afresh for each
  // key.
  HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
  // Accepted without effect, as are the status text and modeless calls below: the container has no
  // menus and no status bar.
  HRESULT STDMETHODCALLTYPE SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, WORD) override { return E_NOTIMPL; }

  BrowserSite& site;
};

class UiHandler final : public IDocHostUIHandler {
 public:
  explicit UiHandler(BrowserSite& owner) : site(owner) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) override;
  HRESULT STDMETHODCALLTYPE GetHostInfo(DOCHOSTUIINFO* info) override;
  HRESULT STDMETHODCALLTYPE ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                                   IOleInPlaceUIWindow*) override {
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE HideUI() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE UpdateUI() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
  // The browser handles its own keys.
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, const GUID*, DWORD) override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE GetOptionKeyPath(LPOLESTR* key, DWORD) override {
    if (key) *key = nullptr;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE GetDropTarget(IDropTarget*, IDropTarget** target) override {
    if (target) *target = nullptr;
    // S_FALSE leaves the browser with its own drop target.
    return S_FALSE;
  }
  // The page gets no object of the program to call.
  HRESULT STDMETHODCALLTYPE GetExternal(IDispatch** external) override {
    if (external) *external = nullptr;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE TranslateUrl(DWORD, LPWSTR url, LPWSTR* translated) override;
  HRESULT STDMETHODCALLTYPE FilterDataObject(IDataObject*, IDataObject** result) override {
    if (result) *result = nullptr;
    // S_FALSE: the browser's data object is used unchanged.
    return S_FALSE;
  }

  BrowserSite& site;
};

// The browser's navigation events (DWebBrowserEvents2): "app:" navigations the document never saw (typed,
// scripted at the top level, redirected) are stopped here, and the end of the first page is reported.
class NavigationEvents final : public IDispatch {
 public:
  explicit NavigationEvents(BrowserSite& owner) : site(owner) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    // No type information, so callers must dispatch by DISPID, which Invoke does.
    if (count) *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                   UINT*) override;

  BrowserSite& site;
};

// All five interface objects are members, so their addresses stay fixed for as long as the site
// exists; they are built from *this before the site is complete, which is sound because they only
// store the reference.
struct BrowserSite {
  explicit BrowserSite(HWND hostWindow)
      : clientSite(*this), inPlaceSite(*this), inPlaceFrame(*this), uiHandler(*this), events(*this),
        host(hostWindow) {}

  // Null before embedding finishes and again after UnembedBrowser.
  IOleObject* browserObject = nullptr;  // the only counted reference the site holds
  ClientSite clientSite;
  InPlaceSite inPlaceSite;
  InPlaceFrame inPlaceFrame;
  UiHandler uiHandler;
  NavigationEvents events;
  // The host window, handed to the browser as its in-place window and frame window.
  HWND host;
  DWORD eventsCookie = 0;         // 0: not connected
  bool firstPageReported = false;  // the first page's end is reported once
};

// IsWindow lets calls on a destroyed host return null instead of reading its user data.
BrowserSite* SiteOf(HWND host) {
  if (!IsWindow(host)) return nullptr;
  return reinterpret_cast<BrowserSite*>(GetWindowLongPtrW(host, GWLP_USERDATA));
}

// Posts a message to the dialog that holds host.
void PostToDialog(HWND host, UINT message) {
  // A host with no parent window gets nothing posted.
  if (HWND dialog = GetParent(host)) PostMessageW(dialog, message, 0, 0);
}

// The number of an "app:" address, posted to the host window; its window procedure (the system's default)
// does nothing with it.
bool NotifyAppAddress(HWND host, const wchar_t* url) {
  if (url == nullptr) return false;
  // The view reaches up to url's terminating null.
  const std::optional<std::uint32_t> number = AppAddressNumber(url);
  if (!number) return false;
  // The number goes in wParam and lParam is 0; "app:7" posts WM_APP with wParam 7.
  PostMessageW(host, WM_APP, static_cast<WPARAM>(*number), 0);
  return true;
}

// Answers for the three interfaces a client site hands out.
HRESULT SiteQueryInterface(BrowserSite& site, REFIID iid, void** object) {
  // Pointers to the site's members are handed out without AddRef, which is consistent with their
  // constant counts.
  if (object == nullptr) return E_POINTER;
  // IUnknown is always answered with the client site, so the three interfaces give one identity
  // when compared through IUnknown.
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleClientSite)) {
    *object = static_cast<IOleClientSite*>(&site.clientSite);
  } else if (IsEqualIID(iid, IID_IOleInPlaceSite)) {
    *object = static_cast<IOleInPlaceSite*>(&site.inPlaceSite);
  } else if (IsEqualIID(iid, IID_IDocHostUIHandler)) {
    *object = static_cast<IDocHostUIHandler*>(&site.uiHandler);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  return S_OK;
}

// All three interfaces answer through the one helper, so each can reach the other two.
HRESULT ClientSite::QueryInterface(REFIID iid, void** object) { return SiteQueryInterface(site, iid, object); }
HRESULT InPlaceSite::QueryInterface(REFIID iid, void** object) { return SiteQueryInterface(site, iid, object); }
HRESULT UiHandler::QueryInterface(REFIID iid, void** object) { return SiteQueryInterface(site, iid, object); }

// The browser makes its window a child of the host it is given here.
HRESULT InPlaceSite::GetWindow(HWND* window) {
  if (window == nullptr) return E_INVALIDARG;
  *window = site.host;
  return S_OK;
}

HRESULT InPlaceSite::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, RECT*, RECT*,
                                      OLEINPLACEFRAMEINFO* info) {
  // The site's frame is the frame; a null document window tells the browser there is no separate
  // one.
  if (frame) *frame = &site.inPlaceFrame;
  if (document) *document = nullptr;
  if (info) {
    info->fMDIApp = FALSE;
    // No accelerator table is offered, so keys go to the browser through TranslateBrowserKey
    // instead.
    info->hwndFrame = site.host;
    info->haccel = nullptr;
    info->cAccelEntries = 0;
  }
  return S_OK;
}

HRESULT InPlaceSite::OnPosRectChange(LPCRECT position) {
  // A move request before embedding or after unembedding is accepted and ignored.
  if (site.browserObject == nullptr || position == nullptr) return S_OK;
  IOleInPlaceObject* inPlace = nullptr;
  // QueryInterface adds a reference, which the Release below gives back.
  if (SUCCEEDED(site.browserObject->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace))) &&
      inPlace) {
    // The requested rectangle becomes both the position and the clipping rectangle, so the browser
    // is neither moved elsewhere nor clipped.
    inPlace->SetObjectRects(position, position);
    inPlace->Release();
  }
  return S_OK;
}

HRESULT InPlaceFrame::GetWindow(HWND* window) {
  if (window == nullptr) return E_INVALIDARG;
  *window = site.host;
  return S_OK;
}

// No context menu: the host window is told instead (and does nothing with it).
HRESULT UiHandler::ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) {
  POINT cursor{};
  // Screen coordinates of the cursor, packed into lParam as WM_CONTEXTMENU expects; S_OK tells the
  // browser the menu was handled, so its own menu is not shown.
  GetCursorPos(&cursor);
  PostMessageW(site.host, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(site.host), MAKELPARAM(cursor.x, cursor.y));
  return S_OK;
}

HRESULT UiHandler::GetHostInfo(DOCHOSTUIINFO* info) {
  if (info == nullptr) return E_POINTER;
  // cbSize is set by the handler here, before the rest of the structure is filled.
  info->cbSize = sizeof(DOCHOSTUIINFO);
  // The page is laid out for the screen's resolution, as the program itself is.
  info->dwFlags = DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_DPI_AWARE;
  info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
  // No host style sheet or namespaces are added to the page.
  info->pchHostCss = nullptr;
  info->pchHostNS = nullptr;
  return S_OK;
}

HRESULT UiHandler::TranslateUrl(DWORD, LPWSTR url, LPWSTR* translated) {
  // S_FALSE means the address is used unchanged.
  if (translated == nullptr) return S_FALSE;
  *translated = nullptr;
  // Only "app:" addresses are replaced; every other address goes through untouched.
  if (url == nullptr || !AppAddressNumber(url)) return S_FALSE;
  // sizeof counts the terminating null, so the copy is "about:blank" with its null: 12 wide
  // characters.
  const std::size_t bytes = sizeof(kBlankPageAddress);
  // The browser frees the translated address with CoTaskMemFree, so it must come from
  // CoTaskMemAlloc.
  auto* blank = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
  // When memory runs out the address stays untranslated and the number is not reported.
  if (blank == nullptr) return S_FALSE;
  std::memcpy(blank, kBlankPageAddress, bytes);
  *translated = blank;
  // The number is reported only once the replacement address is in place.
  NotifyAppAddress(site.host, url);
  return S_OK;
}

HRESULT NavigationEvents::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  // The event interface's own ID is answered too, so the connection point can ask for it by that
  // name.
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
      IsEqualIID(iid, DIID_DWebBrowserEvents2)) {
    *object = static_cast<IDispatch*>(this);
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

// The text of an event argument that is a string, by value or by reference.
const wchar_t* ArgumentText(const VARIANT& argument) {
  const VARIANT* value = &argument;
  // A VARIANT that refers to another VARIANT is unwrapped one level before its type is looked at.
  if (V_VT(value) == (VT_BYREF | VT_VARIANT) && V_VARIANTREF(value) != nullptr) value = V_VARIANTREF(value);
  if (V_VT(value) == VT_BSTR) return V_BSTR(value);
  // A string passed by reference is read through its pointer; any other type gives null.
  if (V_VT(value) == (VT_BYREF | VT_BSTR) && V_BSTRREF(value) != nullptr) return *V_BSTRREF(value);
  return nullptr;
}

HRESULT NavigationEvents::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) {
  // Without arguments no event can be acted on.
  if (params == nullptr) return S_OK;
  // Arguments come last first.
  switch (id) {
    case DISPID_BEFORENAVIGATE2: {
      // (pDisp, URL, Flags, TargetFrameName, PostData, Headers, Cancel)
      if (params->cArgs != 7) return S_OK;
      // The arguments are stored in reverse, so with 7 of them the second, URL, sits at index 7 -
      // 2 = 5 and the last, Cancel, at index 0.
      if (!NotifyAppAddress(site.host, ArgumentText(params->rgvarg[5]))) return S_OK;
      VARIANT& cancel = params->rgvarg[0];
      // Cancel is set only when it is a reference to a VARIANT_BOOL; the browser reads it after
      // this call returns.
      if (V_VT(&cancel) == (VT_BYREF | VT_BOOL) && V_BOOLREF(&cancel) != nullptr) *V_BOOLREF(&cancel) = VARIANT_TRUE;
      // Posted rather than navigated here, so the blank page's navigation starts only after this
      // event has returned.
      PostToDialog(site.host, kShowBlankPageMessage);
      return S_OK;
    }
    case DISPID_DOCUMENTCOMPLETE:
    case DISPID_NAVIGATEERROR:
      // Either a finished load or an error counts, so a waiting page that fails to load still lets
      // the page address follow; later documents and frames do not post again.
      if (!site.firstPageReported) {
        site.firstPageReported = true;
        PostToDialog(site.host, kFirstPageDoneMessage);
      }
      return S_OK;
    default:
      return S_OK;
  }
}

// The caller must Release a non-null result.
IWebBrowser2* WebBrowserOf(BrowserSite& site) {
  IWebBrowser2* browser = nullptr;
  // Null both when nothing is embedded and when the browser object does not give the interface.
  if (site.browserObject == nullptr ||
      FAILED(site.browserObject->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&browser)))) {
    return nullptr;
  }
  return browser;
}

void ConnectEvents(BrowserSite& site, IWebBrowser2* browser) {
  IConnectionPointContainer* container = nullptr;
  if (FAILED(browser->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container))) ||
      container == nullptr) {
    return;
  }
  IConnectionPoint* point = nullptr;
  if (SUCCEEDED(container->FindConnectionPoint(DIID_DWebBrowserEvents2, &point)) && point) {
    DWORD cookie = 0;
    // The event object is handed over without a reference count; when Advise fails the cookie
    // stays 0 and DisconnectEvents does nothing.
    if (SUCCEEDED(point->Advise(static_cast<IDispatch*>(&site.events), &cookie))) site.eventsCookie = cookie;
    point->Release();
  }
  container->Release();
}

void DisconnectEvents(BrowserSite& site) {
  // Nothing to undo when events were never connected or the browser is already gone.
  if (site.eventsCookie == 0 || site.browserObject == nullptr) return;
  IConnectionPointContainer* container = nullptr;
  if (SUCCEEDED(site.browserObject->QueryInterface(IID_IConnectionPointContainer,
                                                   reinterpret_cast<void**>(&container))) &&
      container) {
    IConnectionPoint* point = nullptr;
    if (SUCCEEDED(container->FindConnectionPoint(DIID_DWebBrowserEvents2, &point)) && point) {
      point->Unadvise(site.eventsCookie);
      point->Release();
    }
    container->Release();
  }
  // Cleared even when the connection point could not be reached, so disconnecting never happens
  // twice.
  site.eventsCookie = 0;
}

}  // namespace

bool EmbedBrowser(HWND host) {
  // A host that already holds a site gives false; a second embed never replaces the first.
  if (!IsWindow(host) || SiteOf(host) != nullptr) return false;
  // With nothrow, running out of memory gives false instead of an exception.
  auto* site = new (std::nothrow) BrowserSite(host);
  if (site == nullptr) return false;

  IWebBrowser2* browser = nullptr;
  if (FAILED(CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
                              IID_IWebBrowser2, reinterpret_cast<void**>(&browser))) ||
      browser == nullptr) {
    delete site;
    return false;
  }
  // browserObject holds its own reference from QueryInterface, so browser can be released below
  // while the site keeps the object.
  if (FAILED(browser->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&site->browserObject))) ||
      site->browserObject == nullptr) {
    browser->Release();
    delete site;
    return false;
  }
  // Stored before activation, so that UnembedBrowser on the failure path below finds the site and
  // frees it with the browser object.
  SetWindowLongPtrW(host, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(site));

  RECT area{};
  GetClientRect(host, &area);
  if (FAILED(site->browserObject->SetClientSite(&site->clientSite)) ||
      FAILED(site->browserObject->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &site->clientSite, 0, host, &area))) {
    browser->Release();
    UnembedBrowser(host);
    return false;
  }
  // A client rectangle starts at 0,0, so its right and bottom are the width and height.
  browser->put_Left(0);
  browser->put_Top(0);
  browser->put_Width(area.right);
  browser->put_Height(area.bottom);
  // A failure here does not fail embedding; without events the dialog's timer alone brings on the
  // page address.
  ConnectEvents(*site, browser);
  // Only this local reference is given back; browserObject still holds the browser.
  browser->Release();
  return true;
}

void DisplayPage(HWND host, const std::wstring& address) {
  BrowserSite* site = SiteOf(host);
  if (site == nullptr) return;
  IWebBrowser2* browser = WebBrowserOf(*site);
  if (browser == nullptr) return;
  VARIANT url;
  VariantInit(&url);
  V_VT(&url) = VT_BSTR;
  // A BSTR copy of the address of its exact length; when the copy fails nothing is navigated.
  V_BSTR(&url) = SysAllocStringLen(address.data(), static_cast<UINT>(address.size()));
  if (V_BSTR(&url) != nullptr) {
    VARIANT none;
    // Empty VARIANTs leave flags, target frame, post data and headers at the browser's defaults.
    VariantInit(&none);
    browser->Navigate2(&url, &none, &none, &none, &none);
  }
  // Frees the BSTR, and does nothing when the allocation failed.
  VariantClear(&url);
  browser->Release();
}

void ResizeBrowser(HWND host, int width, int height) {
  BrowserSite* site = SiteOf(host);
  if (site == nullptr) return;
  IWebBrowser2* browser = WebBrowserOf(*site);
  if (browser == nullptr) return;
  // The browser's own width and height follow the host's layout.
  browser->put_Width(width);
  browser->put_Height(height);
  browser->Release();
}

void UnembedBrowser(HWND host) {
  BrowserSite* site = SiteOf(host);
  if (site == nullptr) return;
  // Events go first, so that no event reaches the site while it is being deleted.
  DisconnectEvents(*site);
  if (site->browserObject != nullptr) {
    // The object is closed without saving before it loses its client site and its last reference
    // from here.
    site->browserObject->Close(OLECLOSE_NOSAVE);
    site->browserObject->SetClientSite(nullptr);
    site->browserObject->Release();
    site->browserObject = nullptr;
  }
  // Cleared before the delete, so later calls on this host find no site and do nothing.
  SetWindowLongPtrW(host, GWLP_USERDATA, 0);
  delete site;
}

bool TranslateBrowserKey(HWND host, MSG* message) {
  // Only keyboard messages are offered to the page.
  if (message == nullptr || message->message < WM_KEYFIRST || message->message > WM_KEYLAST) return false;
  // Only keys meant for the host or one of its descendants, which include the browser's own
  // windows.
  if (message->hwnd != host && !IsChild(host, message->hwnd)) return false;
  BrowserSite* site = SiteOf(host);
  if (site == nullptr || site->browserObject == nullptr) return false;
  IOleInPlaceActiveObject* active = nullptr;
  if (FAILED(site->browserObject->QueryInterface(IID_IOleInPlaceActiveObject, reinterpret_cast<void**>(&active))) ||
      active == nullptr) {
    return false;
  }
  // S_OK means the browser used the key; the hook then turns the message into WM_NULL so the
  // dialog manager does not act on it too.
  const bool used = active->TranslateAccelerator(message) == S_OK;
  active->Release();
  return used;
}

bool FocusBrowser(HWND host) {
  BrowserSite* site = SiteOf(host);
  if (site == nullptr || site->browserObject == nullptr) return false;
  RECT area{};
  GetClientRect(host, &area);
  // UI activation gives the page the keyboard focus; false when it fails, leaving the focus on the
  // host.
  return SUCCEEDED(site->browserObject->DoVerb(OLEIVERB_UIACTIVATE, nullptr, &site->clientSite, 0, host, &area));
}

// True from a successful EmbedBrowser until UnembedBrowser.
bool HasBrowser(HWND host) { return SiteOf(host) != nullptr; }

}  // namespace browser
