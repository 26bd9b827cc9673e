// Watches the program's events so that each update-UI pass
// (app/model/updatepass.h) ends with the first other event.
#pragma once

namespace UpdatePass {

// Watches for as long as one watch lives: each main window holds one.
class Watch {
 public:
  Watch();
  ~Watch();
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;
};

}  // namespace UpdatePass
