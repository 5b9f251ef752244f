#include "app/run_outcome.h"

namespace app {

RunOutcome outcome;

}  // namespace app
