#pragma once

#include <string>
#include <vector>

#include "platform/online/OnlineDatagram.h"

// The hosting side of the server lists: the values that describe the hosted
// game, answered to the browsers' queries on the local network and, for a
// public game, announced to the master list named in config/rk.ini
// ([Online] MasterServer=host:port; the program tarnwick-master is one).
// Without a master list, or when it does not answer within its time limit,
// the availability check answers "not available" and a public announcement
// is refused by the first processing pass (the add error), which withdraws
// it again; so is one that the master list refuses.

void SetReportedHostName(const std::string& name);
void SetReportedGameVersion(const std::string& version);
void SetReportedMapName(const std::string& name);
void SetReportedMaxPlayers(int count);
void SetReportedNumPlayers(int count);
void SetReportedPasswordHash(int hash);
void SetReportedMapCrc(int crc);
// The caller keeps the slot within 0..7; others are ignored.
void SetReportedPlayerName(const std::string& name, int slot);

// The answers by key id: numbers as "%d", unknown ids empty. A player key of
// a slot at or beyond the player count answers empty.
std::string ReportedServerKey(int id);
std::string ReportedPlayerKey(int id, int slot);
// Every key a query is answered with, in the key lists' order.
std::vector<Online::OnlineDatagram::Key> ReportedKeys();

// Binds the first free port of the query range; false when none is free
// (joining then stays blocked).
bool StartOnlineReporting(bool isPublic);
// One pass: answers the queued queries, raises a pending add error, pauses 5 ms.
void ProcessOnlineReporting();
// Blocks joining, frees the query port and pauses 5 ms.
void StopOnlineReporting();
bool IsOnlineReportingStarted();
// A public game is heartbeating to the master list.
bool IsOnlineReportingListed();
// The master list's address as the settings give it; empty when none is set.
std::string OnlineMasterAddress();
// The port the reporting answers on; 0 when stopped.
int GetOnlineReportingPort();

bool IsOnlineServiceAvailable();
void CheckOnlineServiceForHost();

// Called by the add error after its console line: the create-game screen
// withdraws its announcement through it.
typedef void (*OnlineAddErrorHandler)();
void SetOnlineAddErrorHandler(OnlineAddErrorHandler handler);
