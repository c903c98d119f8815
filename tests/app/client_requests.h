#pragma once
// The requests the end-to-end tests make of the utility's server, as the data-recovery application
// makes them: one request, then exactly as many reply bytes as the request had.

#include "loopback_client.h"

#include <cstdint>
#include <string>

// An echo request and its reply, compared byte for byte with the request.
bool EchoRoundTrip(LoopbackClient& client, uint32_t tag);
// An open request for `path`: true when the reply arrived; `handle` is its nHandle.
bool RequestOpen(LoopbackClient& client, const std::string& path, int32_t& handle);
// A quit request: true when its reply, the unchanged record, arrived.
bool RequestQuit(LoopbackClient& client);
