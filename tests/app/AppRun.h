#pragma once
/// Runs the game's executable end to end, as the app tests do.

#include <filesystem>
#include <string>
#include <vector>

namespace test {

/// Runs the executable with `args` and the test's environment plus `extraEnv` ("NAME=value") to its
/// end and returns its exit status (-1 when it did not start or did not exit); with `outputFile`,
/// what it prints (stdout and stderr) goes there.
int RunApp(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
           const std::filesystem::path& outputFile = {});

}  // namespace test
