#pragma once
// The fixture of the server's end-to-end tests: a host started for each test, a client connected
// to it, and a folder for the test's files. At its end the host is ended first, since it may hold
// a file open, and then the files must go: a test that leaves one behind fails.

#include "server_host_process.h"
#include "temp_folder.h"
#include "winsock_session.h"

#include <gtest/gtest.h>

class ServerTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(client_.Connected()); }

    void TearDown() override {
        client_.Disconnect();
        host_.End();
        EXPECT_TRUE(files_.Remove()) << "files of the test stay in " << files_.Path();
    }

    // Declared in the order of their use, so that they end in the reverse order whatever happens.
    WinsockSession sockets_;
    TempFolder files_;
    ServerHost host_;
    LoopbackClient client_ = host_.Connect();
};
