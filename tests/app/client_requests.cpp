/*
 * Each request is sent as one record, then exactly its length is read back; echo and quit replies
 * must equal the request, while an open reply only supplies its handle field.
 */
#include "client_requests.h"

bool EchoRoundTrip(LoopbackClient& client, uint32_t tag) {
    const Bytes request = MakeRecord(DISK_OP_ECHO, 24, tag);
    return client.Send(request) && client.Receive(request.size()) == request;
}

bool RequestOpen(LoopbackClient& client, const std::string& path, int32_t& handle) {
    const Bytes request = OpenRequest(path, 0x0BE7);
    if (!client.Send(request))
        return false;
    const Bytes reply = client.Receive(request.size());
    // A short reply leaves `handle` as the caller set it.
    if (reply.size() != request.size())
        return false;
    handle = Field<int32_t>(reply, DiskMessage::HANDLE);
    return true;
}

bool RequestQuit(LoopbackClient& client) {
    const Bytes request = MakeRecord(DISK_OP_QUIT, DISK_MESSAGE_HEADER_SIZE, 0x0017);
    return client.Send(request) && client.Receive(request.size()) == request;
}
