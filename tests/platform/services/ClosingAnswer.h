#pragma once

#include "tests/support/FixtureServer.h"

namespace servicetest {

// The services keep their sessions as long as the sandbox, longer than a test's server: their
// answers close the connection, so that no idle one holds the server's stop back.
inline testsupport::FixtureServer::Answer closing(testsupport::FixtureServer::Answer answer) {
    answer.headers.emplace_back("Connection", "close");
    return answer;
}

}  // namespace servicetest
