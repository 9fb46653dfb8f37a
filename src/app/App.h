#pragma once
// The `vantor` program: command line, data folder, settings, then the frame loop.

namespace vantor {

int RunApp(int argc, char** argv);

}  // namespace vantor
