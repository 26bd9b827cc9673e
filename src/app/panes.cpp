#include "app/panes.h"

GroupContainer::GroupContainer(wxWindow* parent, wxWindowID id, IGetPanel* owner, Database* document)
    : wxPanel(parent, id), owner(owner), document(document) {}
