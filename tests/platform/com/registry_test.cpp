/*
 * Exercises the COM registry layer: ProgID lookup, the running object table, class objects found
 * by CoCreateInstance, OleRun, and per-thread counts of initialisation. Thing counts its live
 * instances in an int owned by the test, so each test can check that a registration takes its own
 * reference and that revoking it drops that reference. ComThread brackets the tests that need COM
 * with CoInitialize and CoUninitialize.
 */
#include <gtest/gtest.h>

#include "platform/com.h"
#include "test_common/wine.h"

namespace {

constexpr com::CLSID kClass{0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};
// Differs from kClass only in its first field, and no Thing answers it, so asking for it must
// fail.
constexpr com::IID kOtherIid{0x99999999, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};

// COM initialised on the test's thread for its duration, as every caller of COM must have it: Windows
// answers CO_E_NOTINITIALIZED otherwise.
class ComThread {
 public:
  ComThread() { EXPECT_TRUE(com::SUCCEEDED(com::CoInitialize(nullptr))); }
  ~ComThread() { com::CoUninitialize(); }
  // Copying is deleted so that each CoInitialize is matched by exactly one CoUninitialize.
  ComThread(const ComThread&) = delete;
  ComThread& operator=(const ComThread&) = delete;
};

// A counted object that can also be a class factory (making more of itself) and a runnable object.
class Thing final : public com::IClassFactory, public com::IRunnableObject {
 public:
  // Each instance adds one to the caller's counter and its destructor takes one off, so the
  // counter shows how many Things are still alive.
  explicit Thing(int* alive, com::HRESULT runResult = com::S_OK) : alive_(alive), runResult_(runResult) {
    ++*alive_;
  }
  // IRunnableObject is offered only when runnable_ is set, which lets a test choose whether OleRun
  // finds it. Every successful answer adds a reference for the caller.
  com::HRESULT QueryInterface(com::REFIID iid, void** object) override {
    if (iid == com::IID_IUnknown || iid == com::IID_IClassFactory)
      *object = static_cast<com::IClassFactory*>(this);
    else if (iid == com::IID_IRunnableObject && runnable_)
      *object = static_cast<com::IRunnableObject*>(this);
    else {
      *object = nullptr;
      return com::E_NOINTERFACE;
    }
    AddRef();
    return com::S_OK;
  }
  com::ULONG AddRef() override { return ++refs_; }
  // Deletes the object when the last reference goes; the destructor is private, so Release is the
  // only way one ends.
  com::ULONG Release() override {
    com::ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  // Aggregation is refused. The new Thing starts with one reference, QueryInterface adds the
  // caller's, and Release drops the creator's. That leaves the caller with the only reference, or
  // destroys the object if the interface was refused.
  com::HRESULT CreateInstance(com::IUnknown* outer, com::REFIID iid, void** object) override {
    if (outer) return com::CLASS_E_NOAGGREGATION;
    Thing* made = new Thing(alive_);
    com::HRESULT hr = made->QueryInterface(iid, object);
    made->Release();
    return hr;
  }
  com::HRESULT LockServer(com::BOOL) override { return com::S_OK; }
  com::HRESULT GetRunningClass(com::CLSID* clsid) override {
    *clsid = kClass;
    return com::S_OK;
  }
  // Counts each call and answers the result given at construction, so a test can make Run fail.
  com::HRESULT Run(void*) override {
    ++runs;
    return runResult_;
  }
  com::BOOL IsRunning() override { return runs > 0; }
  com::HRESULT LockRunning(com::BOOL, com::BOOL) override { return com::S_OK; }
  com::HRESULT SetContainedObject(com::BOOL) override { return com::S_OK; }

  bool runnable_ = false;
  int runs = 0;

 private:
  ~Thing() { --*alive_; }
  int* alive_;
  com::HRESULT runResult_;
  // Starts at 1: whoever calls new owns the first reference and must Release it.
  com::ULONG refs_ = 1;
};

TEST(ComRegistry, ProgIdsCompareWithoutRegardToCase) {
  ComThread com;
  // Windows finds a ProgID registered for the current user through the merged view of HKEY_CLASSES_ROOT.
  if (test_common::UnderWine()) GTEST_SKIP() << "Wine 8 does not merge the current user's classes into HKCR";
  // The ProgID is registered in mixed case and then looked up and removed in other cases, which
  // checks that comparison ignores case.
  ASSERT_EQ(com::RegisterProgID(OLESTR("Test.Thing"), kClass), com::S_OK);
  com::CLSID found{};
  EXPECT_EQ(com::CLSIDFromProgID(OLESTR("TEST.thing"), &found), com::S_OK);
  EXPECT_EQ(found, kClass);
  com::UnregisterProgID(OLESTR("test.THING"));
  EXPECT_EQ(com::CLSIDFromProgID(OLESTR("Test.Thing"), &found), com::CO_E_CLASSSTRING);
  // A failed lookup still writes GUID_NULL to the output.
  EXPECT_EQ(found, com::GUID_NULL);
  EXPECT_EQ(com::CLSIDFromProgID(nullptr, &found), com::CO_E_CLASSSTRING);
}

TEST(ComRegistry, RunningObjectIsHeldUntilRevokedAndNewestWins) {
  ComThread com;
  int alive = 0;
  // Preset to a non-null value to show that a failed GetActiveObject clears the output.
  com::IUnknown* none = reinterpret_cast<com::IUnknown*>(&alive);
  EXPECT_EQ(com::GetActiveObject(kClass, nullptr, &none), com::MK_E_UNAVAILABLE);
  EXPECT_EQ(none, nullptr);

  Thing* first = new Thing(&alive);
  Thing* second = new Thing(&alive);
  com::DWORD cookie1 = 0, cookie2 = 0;
  ASSERT_EQ(com::RegisterActiveObject(static_cast<com::IClassFactory*>(first), kClass, 0, &cookie1), com::S_OK);
  // A second registration of the same class succeeds with MK_S_MONIKERALREADYREGISTERED, a success
  // code, and gets its own cookie.
  ASSERT_EQ(com::RegisterActiveObject(static_cast<com::IClassFactory*>(second), kClass, 0, &cookie2),
            com::MK_S_MONIKERALREADYREGISTERED);
  EXPECT_NE(cookie1, cookie2);
  first->Release();
  second->Release();
  // After the creators' Release calls, both Things are alive only because the table holds a
  // reference to each.
  EXPECT_EQ(alive, 2) << "the registry holds its own references";

  com::IUnknown* got = nullptr;
  ASSERT_EQ(com::GetActiveObject(kClass, nullptr, &got), com::S_OK);
#ifdef _WIN32
  // Which of two registrations of one class Windows hands out is not documented (Wine gives the first).
  EXPECT_TRUE(got == static_cast<com::IClassFactory*>(first) || got == static_cast<com::IClassFactory*>(second));
#else
  // Off Windows the newest registration is the one handed out.
  EXPECT_EQ(got, static_cast<com::IClassFactory*>(second));
#endif
  got->Release();

  EXPECT_EQ(com::RevokeActiveObject(cookie2, nullptr), com::S_OK);
  // Revoking cookie2 drops the table's reference to second, destroying it, and first becomes the
  // answer.
  EXPECT_EQ(alive, 1);
  ASSERT_EQ(com::GetActiveObject(kClass, nullptr, &got), com::S_OK);
  EXPECT_EQ(got, static_cast<com::IClassFactory*>(first));
  got->Release();
  EXPECT_EQ(com::RevokeActiveObject(cookie1, nullptr), com::S_OK);
  EXPECT_EQ(alive, 0);
  // A cookie that was already revoked is refused with E_INVALIDARG.
  EXPECT_EQ(com::RevokeActiveObject(cookie1, nullptr), com::E_INVALIDARG);
  EXPECT_EQ(com::GetActiveObject(kClass, nullptr, &got), com::MK_E_UNAVAILABLE);
}

TEST(ComRegistry, CoCreateInstanceFindsFactoriesByContext) {
  ComThread com;
  int alive = 0;
  // Preset to a non-null value to show that the failed call clears the output.
  void* object = &alive;
  EXPECT_EQ(com::CoCreateInstance(kClass, nullptr, com::CLSCTX_ALL, com::IID_IUnknown, &object),
            com::REGDB_E_CLASSNOTREG);
  EXPECT_EQ(object, nullptr);

  Thing* factory = new Thing(&alive);
  com::DWORD cookie = 0;
  // Registered for the local-server context only; the table takes its own reference, so the
  // Release just below leaves the factory alive.
  ASSERT_EQ(com::CoRegisterClassObject(kClass, static_cast<com::IClassFactory*>(factory), com::CLSCTX_LOCAL_SERVER,
                                       0, &cookie),
            com::S_OK);
  factory->Release();

  EXPECT_EQ(com::CoCreateInstance(kClass, nullptr, com::CLSCTX_INPROC_SERVER, com::IID_IUnknown, &object),
            com::REGDB_E_CLASSNOTREG)
      << "a local server does not answer an in-process request";
  // CLSCTX_ALL includes the local server. The factory makes a second Thing, so 2 are alive until
  // the caller releases it.
  ASSERT_EQ(com::CoCreateInstance(kClass, nullptr, com::CLSCTX_ALL, com::IID_IUnknown, &object), com::S_OK);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(alive, 2);
  static_cast<com::IUnknown*>(object)->Release();
  EXPECT_EQ(alive, 1);

  // The factory's new instance refuses the interface and is destroyed at once, leaving only the
  // factory alive.
  EXPECT_EQ(com::CoCreateInstance(kClass, nullptr, com::CLSCTX_ALL, kOtherIid, &object), com::E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  // Revoking drops the table's last reference to the factory, so nothing is left alive.
  EXPECT_EQ(com::CoRevokeClassObject(cookie), com::S_OK);
  EXPECT_EQ(alive, 0);
}

TEST(ComRegistry, OleRunRunsRunnableObjectsAndPassesTheirFailure) {
  ComThread com;
  int alive = 0;
  Thing* plain = new Thing(&alive);
  // A Thing that is not runnable offers no IRunnableObject, so OleRun answers S_OK without calling
  // Run.
  EXPECT_EQ(com::OleRun(static_cast<com::IClassFactory*>(plain)), com::S_OK);
  EXPECT_EQ(plain->runs, 0);
  plain->Release();

  Thing* failing = new Thing(&alive, com::E_FAIL);
  failing->runnable_ = true;
  // The runnable Thing's Run is called once, and its E_FAIL is passed back unchanged.
  EXPECT_EQ(com::OleRun(static_cast<com::IClassFactory*>(failing)), com::E_FAIL);
  EXPECT_EQ(failing->runs, 1);
  failing->Release();
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(com::OleRun(nullptr), com::E_INVALIDARG);
}

TEST(ComRegistry, OleInitialisationIsCountedPerThread) {
  // Requires that OLE is not yet initialised on this thread, because the depths below are counted
  // from zero.
  ASSERT_EQ(com::OleInitializeDepth(), 0);
  EXPECT_EQ(com::OleInitialize(nullptr), com::S_OK);
  EXPECT_EQ(com::OleInitialize(nullptr), com::S_FALSE);
  EXPECT_EQ(com::OleInitializeDepth(), 2);
  // Each OleInitialize also initialises COM, so both depths count 2.
  EXPECT_EQ(com::CoInitializeDepth(), 2) << "OLE initialises COM too";
  com::OleUninitialize();
  com::OleUninitialize();
  com::OleUninitialize();  // one too many: ignored
  EXPECT_EQ(com::OleInitializeDepth(), 0);
  EXPECT_EQ(com::CoInitializeDepth(), 0);
  // Once the counts are back to zero, initialising answers S_OK again, not S_FALSE.
  EXPECT_EQ(com::OleInitialize(nullptr), com::S_OK) << "balanced again, so the next call is the first";
  com::OleUninitialize();
}

}  // namespace
