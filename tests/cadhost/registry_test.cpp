// The system registry: command stack with groups, service dictionary, dynamic linker.
#include <gtest/gtest.h>

#include "platform/acad.h"

namespace {

using namespace acad;

// Two functions with distinct addresses, so functionAddr tells which registration a lookup found.
void First() {}
void Second() {}

// Null if the registry entry is missing or is not a command stack.
AcEdCommandStack* Stack() { return AcEdCommandStack::cast(acrxSysRegistry()->at(L"ACAD_REGISTERED_COMMANDS")); }

TEST(CommandStack, LatestGroupWinsUntilItIsRemoved) {
  AcEdCommandStack* stack = Stack();
  ASSERT_NE(stack, nullptr);
  ASSERT_EQ(stack->addCommand(L"LOWER", L"Draw", L"Zeichnen", ACRX_CMD::MODAL, &First), eOk);
  // Both groups register the same global name in different case. Lookups ignore case, so "draw"
  // finds both.
  ASSERT_EQ(stack->addCommand(L"UPPER", L"DRAW", L"Malen", ACRX_CMD::MODAL, &Second), eOk);

  ASSERT_NE(stack->lookupGlobalCmd(L"draw"), nullptr);
  // The group added later hides the earlier one.
  EXPECT_EQ(stack->lookupGlobalCmd(L"draw")->functionAddr(), &Second);
  EXPECT_STREQ(stack->lookupGlobalCmd(L"draw")->groupName(), L"UPPER");
  // Local names are looked up on their own.
  ASSERT_NE(stack->lookupLocalCmd(L"ZEICHNEN"), nullptr);
  EXPECT_EQ(stack->lookupLocalCmd(L"ZEICHNEN")->functionAddr(), &First);
  // "Draw" is only a global name, so the local lookup does not find it.
  EXPECT_EQ(stack->lookupLocalCmd(L"Draw"), nullptr);

  // Group names also ignore case. Removing UPPER brings LOWER's command back into view.
  EXPECT_EQ(stack->removeGroup(L"upper"), eOk);
  EXPECT_EQ(stack->lookupGlobalCmd(L"DRAW")->functionAddr(), &First);
  // Malen was removed together with its group.
  EXPECT_EQ(stack->lookupLocalCmd(L"Malen"), nullptr);
  EXPECT_EQ(stack->removeGroup(L"UPPER"), eKeyNotFound);
  EXPECT_EQ(stack->removeGroup(L"LOWER"), eOk);
  EXPECT_EQ(stack->lookupGlobalCmd(L"DRAW"), nullptr);
}

TEST(CommandStack, RefusesDuplicatesAndIncompleteCommands) {
  AcEdCommandStack* stack = Stack();
  AcEdCommand* added = nullptr;
  // The full overload hands back the new command through its last argument.
  ASSERT_EQ(stack->addCommand(L"DUPS", L"One", L"Eins", 0, &First, nullptr, -1, AcRxResourceInstance::empty(),
                              &added),
            eOk);
  ASSERT_NE(added, nullptr);
  EXPECT_STREQ(added->localName(), L"Eins");
  // Same group and same global name, ignoring case, is refused. A local name that matches "Eins"
  // ignoring case is also refused, as the next line shows.
  EXPECT_EQ(stack->addCommand(L"dups", L"ONE", L"Other", 0, &Second), eDuplicateKey);
  EXPECT_EQ(stack->addCommand(L"dups", L"Two", L"eins", 0, &Second), eDuplicateKey);
  // The refused additions leave the first command in place.
  EXPECT_EQ(stack->lookupGlobalCmd(L"One")->functionAddr(), &First);
  // A null function, an empty group name or an empty global name are all refused as invalid input.
  EXPECT_EQ(stack->addCommand(L"DUPS", L"Three", L"Drei", 0, nullptr), eInvalidInput);
  EXPECT_EQ(stack->addCommand(L"", L"Three", L"Drei", 0, &First), eInvalidInput);
  EXPECT_EQ(stack->addCommand(L"DUPS", L"", L"Drei", 0, &First), eInvalidInput);

  ASSERT_EQ(stack->addCommand(L"DUPS", L"Two", L"Zwei", 0, &Second), eOk);
  // removeCmd matches the global name without regard to case, and a second removal finds nothing.
  EXPECT_EQ(stack->removeCmd(L"DUPS", L"two"), eOk);
  EXPECT_EQ(stack->lookupGlobalCmd(L"Two"), nullptr);
  EXPECT_EQ(stack->removeCmd(L"DUPS", L"Two"), eKeyNotFound);
  // Removes the group's remaining command, One.
  EXPECT_EQ(stack->removeGroup(L"DUPS"), eOk);
}

TEST(ServiceDictionary, RemoveHandsTheServiceToTheCaller) {
  auto* services = AcRxDictionary::cast(acrxSysRegistry()->at(L"ServiceDictionary"));
  ASSERT_NE(services, nullptr);
  AcRxObject* service = acrxRegisterService(L"TESTSERVICE");
  ASSERT_NE(service, nullptr);
  // Registering the same name again, in any case, returns the object already registered.
  EXPECT_EQ(acrxRegisterService(L"testservice"), service);
  EXPECT_TRUE(acrxServiceIsRegistered(L"TestService"));

  // After remove the dictionary no longer holds the object, so the test deletes it.
  AcRxObject* removed = services->remove(L"TESTSERVICE");
  EXPECT_EQ(removed, service);
  delete removed;
  EXPECT_FALSE(acrxServiceIsRegistered(L"TESTSERVICE"));
  EXPECT_EQ(services->remove(L"TESTSERVICE"), nullptr);
}

TEST(SystemRegistry, HoldsObjectsOfTheRightClasses) {
  AcRxDictionary* registry = acrxSysRegistry();
  EXPECT_NE(AcRxDynamicLinker::cast(registry->at(L"DynamicLinker")), nullptr);
  // The cast refuses objects of another class.
  EXPECT_EQ(AcEdCommandStack::cast(registry->at(L"DynamicLinker")), nullptr);
  // The command stack entry is not a dictionary, so this cast also gives null.
  EXPECT_EQ(AcRxDictionary::cast(registry->at(L"ACAD_REGISTERED_COMMANDS")), nullptr);
  EXPECT_EQ(registry->at(L"NoSuchEntry"), nullptr);

  // The address of an int was never registered as an application, so the linker and the unlock
  // both refuse it.
  int notAnApplication = 0;
  EXPECT_FALSE(AcRxDynamicLinker::cast(registry->at(L"DynamicLinker"))->registerAppMDIAware(&notAnApplication));
  EXPECT_FALSE(acrxUnlockApplication(&notAnApplication));
}

}  // namespace
