#pragma once
// The dispatch of command words to their commands.
#include <string_view>

class CSCRIPT;

enum CommandResult : int { kGoOn = 0, kEndStep = 1 };

// A command gets the line just past its word (its parameters start there).
// It returns kEndStep when the step must end: after a waiting command, or
// after recording an error.
using CommandHandler = int (*)(CSCRIPT& script, const char* params);

// The command a word names (exactly, with case), or null.
CommandHandler FindCommand(std::string_view word);
