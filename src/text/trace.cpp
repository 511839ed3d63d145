// The trace hook's one watcher.
#include "text/trace.h"

namespace cb {

TraceWatcher& Tracer() {
    static TraceWatcher watcher;
    return watcher;
}

} // namespace cb
