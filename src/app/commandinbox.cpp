/*
 * Holds back menu commands sent to a closing window and settles what becomes of them. intercept
 * stores clones while the close is undecided; then closeCancelled queues them back in order, or
 * closeDecided drops them. Dropping deletes the record behind the client data pointer, whose type
 * follows from the command id.
 */
#include "app/commandinbox.h"

#include "app/desktoplauncher.h"
#include "app/startupmessage.h"
#include "core/commands.h"
#include "core/openfilerequest.h"
#include "page/tabtitleupdate.h"
#include "ui/model/opentarget.h"

CommandInbox::~CommandInbox() {
  // After closeCancelled or closeDecided the list is empty, so this matters for an inbox destroyed
  // between the two.
  for (std::unique_ptr<wxEvent>& command : held) dropCommand(*command);
}

bool CommandInbox::intercept(wxEvent& event) {
  if (!closing || event.GetEventType() != wxEVT_MENU) return false;
  // The clone carries the same client data pointer, so the record must be deleted through one of
  // the two only.
  if (closed)
    dropCommand(event);
  else
    held.emplace_back(event.Clone());
  return true;
}

void CommandInbox::closeCancelled() {
  closing = false;
  // The window stays: what was queued while it asked runs now, in order.
  for (std::unique_ptr<wxEvent>& command : held) window.QueueEvent(command.release());
  held.clear();
}

void CommandInbox::closeDecided() {
  closed = true;
  for (std::unique_ptr<wxEvent>& command : held) dropCommand(*command);
  held.clear();
}

void CommandInbox::dropCommand(wxEvent& event) {
  auto* command = dynamic_cast<wxCommandEvent*>(&event);
  if (!command) return;
  // The records that travel with commands belong to their handler.
  switch (command->GetId()) {
    case cmd::openLink: delete static_cast<OpenFileRequest*>(command->GetClientData()); break;
    case cmd::setTabInfo: delete static_cast<TabTitleUpdate*>(command->GetClientData()); break;
    case cmd::openLocalUrl:
    case cmd::openLocalUrlInWebWindow: delete static_cast<OpenTarget*>(command->GetClientData()); break;
    default: break;
  }
  // Cleared so that dropping the same event again deletes nothing.
  command->SetClientData(nullptr);
  traceLine(wxString::Format("command %d dropped: its window is closing", command->GetId()));
}

bool CommandInbox::beginLoginPrompt() {
  if (loginPromptOpen) return false;
  loginPromptOpen = true;
  return true;
}

void CommandInbox::endLoginPrompt() { loginPromptOpen = false; }

Posted::Launcher& CommandInbox::launcher() {
  return testSeamLauncher ? *testSeamLauncher : Posted::desktopLauncher();
}
