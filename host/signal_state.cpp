/*
 * Gives the shared signal record its single storage.
 */
#include "host/signal_state.h"

namespace host::stop_signals {

// Both pipe descriptors start at -1, so WakeForTheEnd writes nothing before OpenSelfPipe.
SignalState signal_state;

}  // namespace host::stop_signals
