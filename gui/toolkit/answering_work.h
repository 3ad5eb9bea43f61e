// Work too long for the GUI thread (ordering the rows of a big table), done on a
// thread of its own while the GUI thread goes on painting and answering timers,
// so that the window never freezes for the length of it. The user's input waits
// until the work is done: a click cannot start a second sort into the first.
#pragma once

#include <functional>

namespace toolkit {

// Runs `work` on another thread and returns once it is done, meanwhile turning
// the calling thread's event loop for everything but user input; an exception
// `work` throws is thrown again here. `work` may only read what no event handler
// changes meanwhile.
void RunWhileAnswering(const std::function<void()>& work);

}  // namespace toolkit
