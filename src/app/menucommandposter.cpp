/*
 * Copies the command into a heap-allocated wxCommandEvent and hands it to wxQueueEvent, which
 * takes ownership.
 */
#include "app/menucommandposter.h"

void postMenuCommand(wxEvtHandler* target, const WindowCommand& command) {
  auto* event = new wxCommandEvent(wxEVT_MENU, command.id);
  event->SetInt(command.intValue);
  event->SetString(command.text);
  event->SetClientData(command.clientData);
  wxQueueEvent(target, event);
}
