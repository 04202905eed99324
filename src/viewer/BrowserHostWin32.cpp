#include "viewer/BrowserHostWin32.h"

#include <exdisp.h>
#include <exdispid.h>
#include <ole2.h>

#include "platform/ApplicationWin32.h"
#include "platform/CodePageWin32.h"
#include "platform/ComWin32.h"
#include "platform/WindowWin32.h"

namespace sorvandel {

namespace {

const CLSID kMozillaBrowserClsid = {
    0x1339B54C, 0x3453, 0x11D2, {0x93, 0xB9, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}};

std::string HresultText(HRESULT hr) {
  wchar_t* buffer = nullptr;
  DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      static_cast<DWORD>(hr), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = n > 0 && buffer != nullptr ? std::wstring(buffer, n) : std::wstring();
  if (buffer != nullptr) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
    text.pop_back();
  if (!text.empty()) return WideToShiftJis(text);
  char fallback[32];
  wsprintfA(fallback, "OLE error %08X", static_cast<unsigned>(hr));
  return fallback;
}

void Check(HRESULT hr) {
  if (FAILED(hr)) throw EBrowserError(HresultText(hr));
}

// The argument `index` of an event, counted from the first as declared.
VARIANT* Arg(DISPPARAMS* params, UINT index) {
  if (params == nullptr || index >= params->cArgs) return nullptr;
  return &params->rgvarg[params->cArgs - 1 - index];
}

std::string VariantText(VARIANT* v) {
  if (v == nullptr) return {};
  if (V_VT(v) == (VT_BYREF | VT_VARIANT)) v = V_VARIANTREF(v);
  if (V_VT(v) == VT_BSTR && V_BSTR(v) != nullptr)
    return WideToShiftJis(std::wstring(V_BSTR(v), SysStringLen(V_BSTR(v))));
  if (V_VT(v) == (VT_BYREF | VT_BSTR) && V_BSTRREF(v) != nullptr && *V_BSTRREF(v) != nullptr)
    return WideToShiftJis(std::wstring(*V_BSTRREF(v), SysStringLen(*V_BSTRREF(v))));
  return {};
}

void SetCancel(VARIANT* v) {
  if (v != nullptr && V_VT(v) == (VT_BYREF | VT_BOOL) && V_BOOLREF(v) != nullptr)
    *V_BOOLREF(v) = VARIANT_TRUE;
}

}  // namespace

// The window the control lives in; it keeps the control filling it.
class BrowserWindow : public TWindow {
 public:
  explicit BrowserWindow(HWND parent) {
    CreateHandle(L"SorvandelBrowserHost", 0, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, L"", 0, 0, 0, 0, parent,
                 nullptr);
  }
  bool busy = false;

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == WM_SETCURSOR && busy) {
      SetCursor(LoadCursorW(nullptr, IDC_WAIT));
      return TRUE;
    }
    return DefaultHandler(message, wparam, lparam);
  }
};

class TBrowserHost::Impl : public IOleClientSite,
                           public IOleInPlaceSite,
                           public IOleInPlaceFrame,
                           public IDispatch {
 public:
  Impl(HWND parent, TBrowserControl control, IBrowserHostCallback& callback)
      : control_(control), callback_(callback), window_(parent) {}

  void Create() {
    HRESULT hr = E_FAIL;
    if (control_ == TBrowserControl::Mozilla) {
      hr = CoCreateInstance(kMozillaBrowserClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                            ole_.OutVoid());
      fallback_ = hr == REGDB_E_CLASSNOTREG;
      if (FAILED(hr) && !fallback_) Check(hr);
    }
    if (control_ == TBrowserControl::WebBrowser || fallback_)
      Check(
          CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, ole_.OutVoid()));
    Check(ole_->SetClientSite(this));
    site_set_ = true;
    RECT rect{};
    Check(ole_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, this, 0, window_.Handle(), &rect));
    Check(ole_->QueryInterface(IID_IWebBrowser2, browser_.OutVoid()));
    ole_->QueryInterface(IID_IOleInPlaceObject, in_place_.OutVoid());
    ComPtr<IConnectionPointContainer> container;
    Check(ole_->QueryInterface(IID_IConnectionPointContainer, container.OutVoid()));
    Check(container->FindConnectionPoint(DIID_DWebBrowserEvents2, events_.Out()));
    Check(events_->Advise(static_cast<IDispatch*>(this), &cookie_));
  }

  // The object is embedded in this one: it goes when the host goes, and
  // the control's references to it end before that.
  ~Impl() {
    if (events_ && cookie_ != 0) events_->Unadvise(cookie_);
    events_.Reset();
    browser_.Reset();
    in_place_.Reset();
    if (ole_) {
      ole_->Close(OLECLOSE_NOSAVE);
      if (site_set_) ole_->SetClientSite(nullptr);
    }
    ole_.Reset();
  }

  void SetBounds(int left, int top, int width, int height) {
    MoveWindow(window_.Handle(), left, top, width, height, TRUE);
    RECT rect{0, 0, width, height};
    if (in_place_) in_place_->SetObjectRects(&rect, &rect);
  }

  void SetBusyCursor(bool busy) {
    window_.busy = busy;
    POINT at;
    RECT area;
    if (GetCursorPos(&at) && GetWindowRect(window_.Handle(), &area) && PtInRect(&area, at))
      SetCursor(LoadCursorW(nullptr, busy ? IDC_WAIT : IDC_ARROW));
  }

  void Navigate(const std::string& target) {
    BSTR url = SysAllocString(ShiftJisToWide(target).c_str());
    VARIANT empty;
    VariantInit(&empty);
    HRESULT hr = browser_->Navigate(url, &empty, &empty, &empty, &empty);
    SysFreeString(url);
    Check(hr);
  }

  TBrowserControl control_;
  bool fallback_ = false;

  // --- IUnknown: the object lives as long as the host; counts are kept
  // for the control's sake only.
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IID_IOleClientSite)
      *out = static_cast<IOleClientSite*>(this);
    else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite)
      *out = static_cast<IOleInPlaceSite*>(this);
    else if (iid == IID_IOleInPlaceUIWindow || iid == IID_IOleInPlaceFrame)
      *out = static_cast<IOleInPlaceFrame*>(this);
    else if (iid == IID_IDispatch || iid == DIID_DWebBrowserEvents2)
      *out = static_cast<IDispatch*>(this);
    else
      return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override { return --refs_; }

  // --- IOleClientSite
  STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** out) override {
    if (out != nullptr) *out = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetContainer(IOleContainer** out) override {
    if (out != nullptr) *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP ShowObject() override { return S_OK; }
  STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
  STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

  // --- IOleWindow (of both the site and the frame)
  STDMETHODIMP GetWindow(HWND* out) override {
    if (out == nullptr) return E_POINTER;
    *out = window_.Handle();
    return S_OK;
  }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // --- IOleInPlaceSite
  STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnUIActivate() override { return S_OK; }
  STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT position,
                                LPRECT clip, LPOLEINPLACEFRAMEINFO info) override {
    if (frame != nullptr) {
      *frame = this;
      AddRef();
    }
    if (document != nullptr) *document = nullptr;
    RECT client{};
    GetClientRect(window_.Handle(), &client);
    if (position != nullptr) *position = client;
    if (clip != nullptr) *clip = client;
    if (info != nullptr) {
      info->fMDIApp = FALSE;
      info->hwndFrame = GetAncestor(window_.Handle(), GA_ROOT);
      info->haccel = nullptr;
      info->cAccelEntries = 0;
    }
    return S_OK;
  }
  STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
  STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
  STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
  STDMETHODIMP DiscardUndoState() override { return E_NOTIMPL; }
  STDMETHODIMP DeactivateAndUndo() override { return E_NOTIMPL; }
  STDMETHODIMP OnPosRectChange(LPCRECT rect) override {
    if (in_place_ && rect != nullptr) in_place_->SetObjectRects(rect, rect);
    return S_OK;
  }

  // --- IOleInPlaceUIWindow and IOleInPlaceFrame: no tool space, no menus.
  STDMETHODIMP GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return OLE_E_INVALIDRECT; }
  STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }
  STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return S_OK; }
  STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
  STDMETHODIMP RemoveMenus(HMENU) override { return S_OK; }
  STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
  STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
  STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

  // --- IDispatch: the control's events.
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    if (count != nullptr) *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** out) override {
    if (out != nullptr) *out = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                      UINT*) override {
    // An exception never crosses into the control.
    try {
      switch (id) {
        case DISPID_BEFORENAVIGATE2: {
          // pDisp, URL, Flags, TargetFrameName, PostData, Headers, Cancel
          VARIANT* cancel = Arg(params, 6);
          // Cancelled unless the owner lets it go on, also when it fails.
          bool go_on = false;
          try {
            go_on = callback_.BeforeNavigate(VariantText(Arg(params, 1)));
          } catch (...) {
            SetCancel(cancel);
            throw;
          }
          if (!go_on) SetCancel(cancel);
          break;
        }
        case DISPID_NEWWINDOW2:
          // A link opened in a window of its own would pass by the owner's
          // judgement of its URL: it stays in this one or nowhere.
          SetCancel(Arg(params, 1));
          break;
        case DISPID_DOWNLOADBEGIN:
          callback_.DownloadBegin();
          break;
        case DISPID_DOWNLOADCOMPLETE:
          callback_.DownloadComplete();
          break;
        default:
          break;
      }
    } catch (...) {
      Application::HandleCurrentException();
    }
    return S_OK;
  }

 private:
  IBrowserHostCallback& callback_;
  BrowserWindow window_;
  ComPtr<IOleObject> ole_;
  ComPtr<IOleInPlaceObject> in_place_;
  ComPtr<IWebBrowser2> browser_;
  ComPtr<IConnectionPoint> events_;
  DWORD cookie_ = 0;
  bool site_set_ = false;
  ULONG refs_ = 1;

  friend class TBrowserHost;
};

TBrowserHost::TBrowserHost(HWND parent, TBrowserControl control, IBrowserHostCallback& callback)
    : impl_(std::make_unique<Impl>(parent, control, callback)) {
  impl_->Create();
}

TBrowserHost::~TBrowserHost() = default;

TBrowserControl TBrowserHost::Control() const { return impl_->control_; }

bool TBrowserHost::IsFallback() const { return impl_->fallback_; }

HWND TBrowserHost::Handle() const { return impl_->window_.Handle(); }

void TBrowserHost::SetBounds(int left, int top, int width, int height) {
  impl_->SetBounds(left, top, width, height);
}

void TBrowserHost::SetBusyCursor(bool busy) { impl_->SetBusyCursor(busy); }

void TBrowserHost::Navigate(const std::string& target) { impl_->Navigate(target); }

}  // namespace sorvandel
