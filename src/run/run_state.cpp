/*
 * Creates the run's single shared state, value-initialized on first use.
 */
#include "run/run_state.h"

RunState& Run() {
  static RunState state{};
  return state;
}
