#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Online
{

// The datagrams of the server query: a browser asks every port of the query
// range, each hosted game answers with its keys. Little-endian, read field by
// field; every length is checked against the datagram, which comes from
// anyone on the network.
class OnlineDatagram
{
public:
    enum Kind
    {
        KIND_QUERY = 1,
        KIND_ANSWER = 2
    };

    // Which table a key belongs to.
    enum KeyType
    {
        KEY_SERVER = 0,
        KEY_PLAYER = 1,
        KEY_TEAM = 2
    };

    static constexpr uint8_t kVersion = 1;
    // Fits one unfragmented UDP datagram on any network.
    static constexpr size_t kMaxDatagram = 1400;
    static constexpr size_t kMaxValue = 255;
    // A game has at most eight players; more rows in an answer are refused.
    static constexpr int kMaxPlayers = 8;

    struct Key
    {
        uint8_t type = KEY_SERVER;
        uint8_t index = 0; // the player or team number; 0 for server keys
        uint8_t id = 0;
        std::string value;
    };

    struct Answer
    {
        uint64_t instanceId = 0;
        uint32_t nonce = 0;
        std::vector<Key> keys;
    };

    typedef std::vector<uint8_t> Bytes;

    static Bytes EncodeQuery(uint32_t nonce);
    static bool DecodeQuery(const uint8_t* data, size_t size, uint32_t& nonce);
    // Values are cut to kMaxValue bytes; keys that no longer fit the datagram are left out.
    static Bytes EncodeAnswer(const Answer& answer);
    static bool DecodeAnswer(const uint8_t* data, size_t size, Answer& answer);

    // The key-name table the browser reads by: "hostname" is 1 and so on.
    // Player and team keys carry their trailing underscore ("player_").
    // Empty for an unknown id.
    static const char* KeyName(int id);
};

} // namespace Online
