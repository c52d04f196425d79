#include "diagnostics/exit_actions.h"

namespace
{

// Plain arrays: they are constant-initialised, so registrations made while other units' statics are
// being initialised always find them ready.
struct stage_actions {
    void (*actions[exit_actions_per_stage])() = {};
    int count = 0;
};

constinit stage_actions stages[2] = {};

} // namespace

bool register_exit_action(exit_stage stage, void (*action)())
{
    stage_actions &entry = stages[stage == EXIT_CLOSE_FILES ? 0 : 1];
    for (int i = 0; i < entry.count; ++i)
        if (entry.actions[i] == action)
            return true;
    if (entry.count == exit_actions_per_stage)
        return false;
    entry.actions[entry.count++] = action;
    return true;
}

void run_exit_actions(exit_stage stage)
{
    const stage_actions &entry = stages[stage == EXIT_CLOSE_FILES ? 0 : 1];
    for (int i = 0; i < entry.count; ++i)
        entry.actions[i]();
}
