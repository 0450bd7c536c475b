/*
 * Checks the port's message boxes through a replaceable answer source. When a source is set, it
 * receives each request (owner, text and caption in UTF-8, type) and its return value is the box's
 * result. When none is set, outside Windows, the box answers with its default button.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/win/message_box.h"

namespace {

TEST(MessageBox, AnswerSourceSeesTheBoxAsUtf8) {
  std::vector<win::MessageBoxRequest> shown;
  // Setting a source returns the old one. It is put back before the first ASSERT, since an early
  // return would leave this lambda installed with a reference to a vector that no longer exists.
  auto previous = win::SetMessageBoxAnswerSource([&](const win::MessageBoxRequest& request) {
    shown.push_back(request);
    return win::IDNO;
  });
  win::HWND owner = reinterpret_cast<win::HWND>(0x42);
  EXPECT_EQ(win::IDNO, win::MessageBoxA(owner, "Gr\xF6\xDF" "e \x80", "Caption", win::MB_YESNO | win::MB_ICONQUESTION));
  EXPECT_EQ(win::IDNO, win::MessageBoxW(nullptr, L"wide \u20AC", nullptr, win::MB_OK));
  win::SetMessageBoxAnswerSource(previous);

  ASSERT_EQ(2u, shown.size());
  EXPECT_EQ(owner, shown[0].owner);
  // The non-ASCII bytes of the ANSI text arrive re-encoded as UTF-8.
  EXPECT_EQ("Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC", shown[0].text);
  EXPECT_EQ("Caption", shown[0].caption);
  EXPECT_EQ(win::MB_YESNO | win::MB_ICONQUESTION, shown[0].type);
  EXPECT_EQ("wide \xE2\x82\xAC", shown[1].text);
  // A null caption reaches the source as an empty string.
  EXPECT_EQ("", shown[1].caption);
}

TEST(MessageBox, WithoutAnswerSourceTheDefaultButtonAnswers) {
#ifdef _WIN32
  GTEST_SKIP() << "on Windows a box without an answer source is the system's, shown to the user";
#endif
  auto previous = win::SetMessageBoxAnswerSource(nullptr);
  struct Case {
    win::UINT type;
    int answer;
  } cases[] = {
      {win::MB_OK, win::IDOK},
      {win::MB_OKCANCEL | win::MB_DEFBUTTON2, win::IDCANCEL},
      {win::MB_YESNO, win::IDYES},
      {win::MB_YESNOCANCEL | win::MB_DEFBUTTON3, win::IDCANCEL},
  };
  // Without an MB_DEFBUTTON flag the first button answers, so MB_YESNO gives IDYES; MB_DEFBUTTON3
  // on three buttons picks the third, IDCANCEL.
  for (const Case& c : cases) EXPECT_EQ(c.answer, win::MessageBoxA(nullptr, "text", "caption", c.type)) << c.type;
  win::SetMessageBoxAnswerSource(previous);
}

}  // namespace
