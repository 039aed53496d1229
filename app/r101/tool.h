#pragma once

#include "cli.h"

#include <QCoreApplication>

#include <functional>
#include <memory>
#include <vector>

namespace cli {

// The application object a command runs in, made from main's argc and argv (argc outlives it).
using ApplicationMaker = std::function<std::unique_ptr<QCoreApplication>(int &argc, char **argv, const CommandSpec &spec)>;
// Runs the whole command line somewhere else (the drawing library) and returns its exit status.
using Elsewhere = std::function<int(int argc, char **argv)>;

// What r101's main does with its command line: the usage, --version, help, and the command
// named in argv[1], found in commands (every subcommand, in the order the usage lists them)
// and run in the application makeApp gives. A command line its command marks (inLibrary)
// goes to elsewhere whole, before any application object exists; with no elsewhere (the
// drawing library itself) every command runs here.
int runTool(int argc, char **argv, const std::vector<Command> &commands, const ApplicationMaker &makeApp,
            const Elsewhere &elsewhere);

} // namespace cli
