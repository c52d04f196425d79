// Actions that the lower layers register to be run when the process ends through the diagnostics.
#pragma once

/// When an action runs: `EXIT_CLOSE_FILES` once, when a fatal or system report starts to end the run
/// (before its message line is written); `EXIT_FLUSH_STREAMS` at every end of the process through the
/// diagnostics, before the standard streams are flushed.
enum exit_stage { EXIT_CLOSE_FILES, EXIT_FLUSH_STREAMS };

constexpr int exit_actions_per_stage = 4;

/// Registers `action` for `stage`; actions run in the order of registration. Registering the same action
/// twice keeps one entry. Returns false (nothing registered) when the stage already holds
/// `exit_actions_per_stage` actions.
bool register_exit_action(exit_stage stage, void (*action)());

/// Runs the actions of `stage`.
void run_exit_actions(exit_stage stage);
