// The fault switchboard: its grammar, how a switch counts calls, and how groups take their switches from the
// environment variable and from in-process tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fault_switchboard.h"
#include "test_common/scoped_variable.h"
#include "test_common/temp_folder.h"

namespace {

using faults::Switch;

// An item reads as group.call, then an optional bracketed qualifier, an optional count with an
// optional '+' for every call from then on, and an optional value after '='. When the count is
// missing it is 1 and not persistent. Inside the brackets, ':' and '=' belong to the qualifier, as
// in "[/a:b=c]".
TEST(FaultList, ReadsEveryPartOfAnItemAndWritesItBack) {
  struct Case {
    const char* text;
    Switch expected;
    const char* written;  // Describe's form
  };
  // After the first '=' outside brackets, the rest of the item is the value, with brackets, '='
  // and ':' included, so "answer:1" is not read as a count.
  const Case cases[] = {
      {"win.CreateProcessA", {"win", "CreateProcessA", "", 1, false, ""}, "win.CreateProcessA"},
      {"win.CreateProcessA:2", {"win", "CreateProcessA", "", 2, false, ""}, "win.CreateProcessA:2"},
      {"qbase.qbsaverec:1+", {"qbase", "qbsaverec", "", 1, true, ""}, "qbase.qbsaverec:1+"},
      {"vexor.getPartAtt[/part/diameter]", {"vexor", "getPartAtt", "/part/diameter", 1, false, ""},
       "vexor.getPartAtt[/part/diameter]"},
      {"vexor.getPartAtt[/a:b=c]:3+=0x80004005", {"vexor", "getPartAtt", "/a:b=c", 3, true, "0x80004005"},
       "vexor.getPartAtt[/a:b=c]:3+=0x80004005"},
      {"win.Call=a[b]=c", {"win", "Call", "", 1, false, "a[b]=c"}, "win.Call=a[b]=c"},
      {"vexor.getPartAtt[count(/p/q[d]/part)]:2=answer:1", {"vexor", "getPartAtt", "count(/p/q[d]/part)", 2, false,
       "answer:1"}, "vexor.getPartAtt[count(/p/q[d]/part)]:2=answer:1"},
      {"usage.StartSession=0x80004005", {"usage", "StartSession", "", 1, false, "0x80004005"},
       "usage.StartSession=0x80004005"},
      {"vexor.manageProductData=-3:The file is locked.", {"vexor", "manageProductData", "", 1, false,
       "-3:The file is locked."}, "vexor.manageProductData=-3:The file is locked."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<Switch> read;
    std::string error;
    ASSERT_TRUE(faults::ParseList(c.text, &read, &error)) << error;
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].group, c.expected.group);
    EXPECT_EQ(read[0].call, c.expected.call);
    EXPECT_EQ(read[0].qualifier, c.expected.qualifier);
    EXPECT_EQ(read[0].nth, c.expected.nth);
    EXPECT_EQ(read[0].persistent, c.expected.persistent);
    EXPECT_EQ(read[0].value, c.expected.value);
    // Describe writes each switch back exactly as it was written, so a parsed item round-trips.
    EXPECT_EQ(faults::Describe(read[0]), c.written);
  }
}

TEST(FaultList, ReadsSeveralItemsAndTheEmptyList) {
  std::vector<Switch> read;
  std::string error;
  // The comma inside "[/a,b]" stays in the qualifier, so four items are read, not five.
  ASSERT_TRUE(faults::ParseList("win.CreateProcessA:2,qbase.qbsaverec:1+,vexor.get[/a,b],usage.Run", &read, &error));
  ASSERT_EQ(read.size(), 4u);
  EXPECT_EQ(read[2].qualifier, "/a,b") << "a comma inside brackets does not end the item";
  EXPECT_EQ(read[1].call, "qbsaverec");
  EXPECT_EQ(read[3].group, "usage");
  // Brackets nest inside a qualifier, but in a value they are plain text. So the unclosed "[" in
  // "x[y" does not swallow the comma before win.Run.
  ASSERT_TRUE(faults::ParseList("vexor.get[/q[a,b]/c]=x[y,win.Run", &read, &error)) << error;
  ASSERT_EQ(read.size(), 2u) << "brackets nest in a qualifier; a value ends at the comma";
  EXPECT_EQ(read[0].qualifier, "/q[a,b]/c");
  EXPECT_EQ(read[0].value, "x[y");
  EXPECT_EQ(read[1].call, "Run");
  // The empty text is a valid, empty list, and it clears what the vector held before.
  ASSERT_TRUE(faults::ParseList("", &read, &error));
  EXPECT_TRUE(read.empty());
}

TEST(FaultList, RefusesWhatDoesNotReadAsAnItemAndSetsNothing) {
  // Refused cases cover a missing group or call, a count of 0, a non-digit count, very large
  // counts, a '+' with no count, empty or unclosed brackets, text after the brackets, empty items,
  // a space in a name and a dash in a group.
  for (const char* text : {"CreateProcessA", "win.", ".Call", "win.Call:0", "win.Call:x", "win.Call:2x",
                           "win.Call:1000001", "win.Call:", "win.Call+", "win.Call[]", "win.Call[/a",
                           "win.Call[/a]x", "win.Call,", ",win.Call", "win.Call[/a,b", "win.Ca ll", "w-n.Call", "win.Call:99999999",
                           "win.Call[/a[0]"}) {
    SCOPED_TRACE(text);
    // Pre-filled with one switch, to show that a refused list leaves the output empty rather than
    // partly filled.
    std::vector<Switch> read{Switch{}};
    std::string error;
    EXPECT_FALSE(faults::ParseList(text, &read, &error));
    EXPECT_TRUE(read.empty());
    EXPECT_NE(error.find("is not a fault switch"), std::string::npos) << error;
  }
}

// Calls 1..n of `call` (with `qualifier`), as a string of the results: "-" passes, "F" fails.
std::string Pattern(faults::Group& group, const char* call, int n, const char* qualifier = "") {
  std::string result;
  // Every Hits call counts toward the switch's nth, so the pattern records calls 1 to n in order.
  for (int i = 0; i < n; ++i) result += group.Hits(call, qualifier) ? 'F' : '-';
  return result;
}

TEST(FaultGroup, FiresOnTheNthCallOnceOrFromThenOn) {
  // Removes the switch variable for the test's duration, so no switch arrives from the
  // environment.
  test_common::ScopedVariable none(faults::kVariable, std::nullopt);
  faults::Group group("counting", {"Open", "Read"});
  struct Case {
    const char* list;
    const char* open;  // the pattern of six Open calls
  };
  const Case cases[] = {
      {"counting.Open", "F-----"},
      {"counting.Open:3", "--F---"},
      {"counting.Open:3+", "--FFFF"},
      {"counting.Open:1+", "FFFFFF"},
      {"counting.Read", "------"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    // Clear drops the group's switches and call counts, so each case counts again from call 1.
    group.Clear();
    // Set reaches a group that already exists. For example ":3" fires on the third Open only,
    // giving "--F---", and ":3+" fires on it and every later one.
    ASSERT_TRUE(faults::Set(c.list));
    EXPECT_EQ(Pattern(group, "Open", 6), c.open);
  }
  group.Clear();
  // After Clear no switch is left, so nothing fires.
  EXPECT_EQ(Pattern(group, "Open", 3), "---");
}

TEST(FaultGroup, AQualifiedSwitchCountsOnlyItsOwnCallsAndGivesItsValue) {
  test_common::ScopedVariable none(faults::kVariable, std::nullopt);
  faults::Group group("vexorlike", {"getPartAtt"});
  ASSERT_TRUE(faults::Set("vexorlike.getPartAtt[/part/diameter]:2=0x80004005"));
  std::string value;
  EXPECT_FALSE(group.Hits("getPartAtt", "/dwg/epjfilename", &value));
  EXPECT_FALSE(group.Hits("getPartAtt", "/part/diameter", &value));
  EXPECT_FALSE(group.Hits("getPartAtt", "/part/systemtype", &value));
  // This is the fourth call overall but the second with "/part/diameter", so the switch fires and
  // hands back its value.
  EXPECT_TRUE(group.Hits("getPartAtt", "/part/diameter", &value));
  EXPECT_EQ(value, "0x80004005");
  // Without '+' the switch fires once; the third matching call passes.
  EXPECT_FALSE(group.Hits("getPartAtt", "/part/diameter", &value));

  // Beside an unqualified switch firing on the same call, the qualified one's value is given.
  group.Clear();
  // Both switches fire on the first call with "/p", and the value comes from the qualified one.
  ASSERT_TRUE(faults::Set("vexorlike.getPartAtt=plain,vexorlike.getPartAtt[/p]=qualified"));
  EXPECT_TRUE(group.Hits("getPartAtt", "/p", &value));
  EXPECT_EQ(value, "qualified");
}

TEST(FaultGroup, WritesEverySwitchThatFiresToTheLogFile) {
  test_common::TempFolder folder;
  const std::string log = folder.File("fired.txt");
  test_common::ScopedVariable none(faults::kVariable, std::nullopt);
  // The log variable names a file, and each time a switch fires, its Describe form is written
  // there as one line.
  test_common::ScopedVariable logged(faults::kLogVariable, log);
  faults::Group group("logging", {"Open", "Read"});
  ASSERT_TRUE(faults::Set("logging.Open[/a]:2+=5,logging.Read:3"));
  EXPECT_EQ(Pattern(group, "Open", 3, "/a"), "-FF");
  EXPECT_EQ(Pattern(group, "Read", 2), "--");
  // Open with "/a" fires on calls 2 and 3, giving two lines. Read:3 never reaches its third call,
  // so it logs nothing.
  EXPECT_EQ(test_common::ReadFile(log), "logging.Open[/a]:2+=5\nlogging.Open[/a]:2+=5\n");
}

TEST(FaultGroup, TakesItsOwnItemsFromTheEnvironmentAndLeavesOthersAlone) {
  // The group takes only items naming its own group; "other.Anything" is left for some other
  // group.
  test_common::ScopedVariable set(faults::kVariable, "other.Anything:2,envgroup.Save:2,envgroup.Load=7");
  faults::Group group("envgroup", {"Save", "Load"});
  std::string value;
  EXPECT_TRUE(group.Hits("Load", "", &value));
  EXPECT_EQ(value, "7");
  // Save:2 fires on the second call only, giving "-F-".
  EXPECT_EQ(Pattern(group, "Save", 3), "-F-");
}

TEST(FaultGroup, RefusesAnEnvironmentThatNamesACallItDoesNotHave) {
  struct Case {
    const char* variable;
    const char* error;
  };
  const Case cases[] = {
      {"refusing.Save,refusing.Nope", "BRONDEL_FAULTS: no fault switch refusing.Nope"},
      {"refusing.Save,refusing", "BRONDEL_FAULTS: \"refusing\" is not a fault switch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variable);
    test_common::ScopedVariable set(faults::kVariable, c.variable);
    testing::internal::CaptureStderr();
    // A refused environment list is reported on stderr, prefixed by the name given as the third
    // argument.
    faults::Group group("refusing", {"Save"}, "the tester");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(std::string("the tester: ") + c.error), std::string::npos) << said;
    std::string error;
    // Reading the environment again refuses it again, with the same error text.
    EXPECT_FALSE(group.ReadEnvironment(&error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    // The whole list is refused, so even the valid "refusing.Save" sets nothing.
    EXPECT_FALSE(group.Hits("Save")) << "a refused list sets nothing";
  }
}

TEST(FaultSet, ReachesGroupsMadeLaterAndRefusesUnknownCallsOfMadeGroups) {
  test_common::ScopedVariable none(faults::kVariable, std::nullopt);
  // Starts from no switches at all, including ones waiting for a group that does not exist yet.
  faults::ClearAll();
  // No group named "later" exists yet; the switch is accepted and waits for one.
  ASSERT_TRUE(faults::Set("later.Write:2"));
  faults::Group made("made", {"Write"});
  std::string error;
  // A group that exists refuses a call it does not have, and the whole list fails with it.
  EXPECT_FALSE(faults::Set("made.Write,made.Nope", &error));
  EXPECT_EQ(error, "no fault switch made.Nope");
  EXPECT_FALSE(made.Hits("Write")) << "a refused list sets nothing";

  faults::Group later("later", {"Write"});
  // The group made afterwards picks up the waiting "Write:2" and counts from its own first call.
  EXPECT_EQ(Pattern(later, "Write", 3), "-F-");

  ASSERT_TRUE(faults::Set("made.Write:1+"));
  ASSERT_TRUE(faults::Set("notyet.Write"));
  // ClearAll drops the switches of groups that exist and the waiting ones alike.
  faults::ClearAll();
  EXPECT_FALSE(made.Hits("Write"));
  faults::Group notYet("notyet", {"Write"});
  EXPECT_FALSE(notYet.Hits("Write")) << "ClearAll drops what waited for a group";
}

}  // namespace
