#pragma once

// The LAN server of a server station: an HTTP server on every IPv4
// interface that answers the health probe of the other stations and runs
// the commands they forward, against this station's own workspace.
//
// Every request carries the shop's shared token (read when the server
// starts); a command request is then checked against the command classes,
// the operator session and the rights its row states, and the replay store,
// before it runs under the LAN execution lock through the remote
// dispatcher. Requests are handled strictly one at a time, but a few
// connections are kept open at once, so that one station's idle kept-alive
// connection does not hold off the others.
//
// Start and stop run on the UI thread (set-up, the network settings save,
// the shutdown); the server's own threads run the requests.

#include <chrono>
#include <cstdint>

#include "common/result.h"
#include "lan/lan_client.h"
#include "shell/app_handle.h"

namespace tolvane::app {
class CommandTable;
}

namespace tolvane::lan {

// The port a station listens on when its stored port is 0.
inline constexpr std::uint16_t kLanServerDefaultPort = 9842;
// The largest command request body; a larger one is refused with status 413.
inline constexpr std::size_t kLanPayloadMaxBytes = 32u * 1024u * 1024u;

// A request's headers and body must arrive within this time from its first
// byte, the time a client station waits for a whole call.
inline constexpr std::chrono::milliseconds kLanReceiveTimeout = kLanRequestTimeout;

// Replaces kLanReceiveTimeout for the connections accepted from now on
// (tests shorten it).
void lan_server_set_receive_timeout(std::chrono::milliseconds timeout);

// The command table that forwarded commands run through, and whose rows
// state the rights the server checks. The program sets its joined table
// before the set-up; without one every forwarded command is unknown.
void lan_server_use_table(const app::CommandTable* table);

// Stops a running server first (a start is also a restart), then reads the
// shared token and the settings from `auth.db` and listens on 0.0.0.0 at
// the stored port (9842 for 0). Does not look at the station's mode. Fails
// with the data folder's or the station database's text, "Jeton réseau
// absent : saisissez le jeton du poste serveur." without a token, or
// "Impossible de démarrer le serveur LAN: {system text} (os error N)" when
// the port cannot be opened; a failed start leaves no server running.
// `app` must outlive the server (until lan_server_stop returns).
Status<CommandError> lan_server_start(shell::AppHandle& app);

// Clears the running flag and, when a server runs, waits until the request
// it is handling has been answered, then until its threads have ended.
// Returns at once without a server. Never fails.
void lan_server_stop();

// The set-up's start: only for settings marked configured whose mode is
// exactly "server"; a failure to read them ends it silently, a failure to
// start is logged as the warning "LAN server autostart failed: {e}".
void lan_server_autostart(shell::AppHandle& app);

// The process-wide running flag.
bool lan_server_running();

// The port the server listens on while it runs; 0 otherwise.
std::uint16_t lan_server_port();

}  // namespace tolvane::lan
