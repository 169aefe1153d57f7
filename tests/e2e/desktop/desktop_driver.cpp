// Runs the program exactly as src/main.cpp does, plus one script evaluated in
// the "main" window once its page has loaded. The script talks to the back
// end only through the page bridge (window.webkit.messageHandlers.tolvane),
// so every call takes the real road: permission check, plug-ins, dispatcher.
//
//   tolvane-desktop-driver exit    the page sends `exit_app`
//   tolvane-desktop-driver probe   the page checks the bridge and the
//                                  windows (it opens the dashboard), writes
//                                  one "PROBE <name> ok|FAIL <detail>" line
//                                  per check on the console, then sends
//                                  `exit_app`
//   tolvane-desktop-driver open-dashboard
//                                  the page sends `open_dashboard_window`;
//                                  the program then runs on until it is
//                                  closed or stopped
//
// Console lines reach the output when TOLVANE_WEBVIEW_CONSOLE is set.

#include <cstdio>
#include <string>
#include <string_view>

#include "app/app_run.h"
#include "shell/gtk_shell.h"

namespace {

constexpr std::string_view kExitScript = R"JS(
window.webkit.messageHandlers.tolvane.postMessage({ cmd: "exit_app", json: "{}" })
  .then(function (reply) { console.log("DRIVER exit_app reply " + reply); },
        function (error) { console.log("DRIVER exit_app failed " + error); });
)JS";

// Each check posts through the bridge and compares the reply envelope (a
// JSON string) with what the shell must answer.
constexpr std::string_view kProbeScript = R"JS(
(async function () {
  const bridge = window.webkit.messageHandlers.tolvane;
  const post = async (message) => JSON.parse(await bridge.postMessage(message));
  const report = (name, ok, detail) =>
    console.log("PROBE " + name + " " + (ok ? "ok" : "FAIL") + " " + detail);
  const checks = [
    ["label", async () => {
      const label = window.__TOLVANE_INTERNALS__ && window.__TOLVANE_INTERNALS__.windowLabel;
      return [label === "main", String(label)];
    }],
    ["origin", async () => [location.href.startsWith("tolvane://localhost/"), location.href]],
    ["refused", async () => {
      const r = await post({ cmd: "no_such_command_e2e", json: "{}" });
      return [r.ok === false && r.error === "Command no_such_command_e2e not allowed by ACL",
              JSON.stringify(r)];
    }],
    ["bad-json", async () => {
      const r = await post({ cmd: "exit_app", json: "{oops" });
      return [r.ok === false && typeof r.error === "string" && r.error.length > 0,
              JSON.stringify(r)];
    }],
    ["bad-bytes", async () => {
      const r = await post({ cmd: "exit_app", bytes: "@@not base64@@" });
      return [r.ok === false && /Base64/.test(r.error), JSON.stringify(r)];
    }],
    ["no-cmd", async () => {
      const r = await post({ json: "{}" });
      return [r.ok === false && /cmd/.test(r.error), JSON.stringify(r)];
    }],
    ["storage", async () => {
      const key = "tolvane-e2e-probe";
      localStorage.setItem(key, "v1");
      const back = localStorage.getItem(key);
      localStorage.removeItem(key);
      return [back === "v1", String(back)];
    }],
    ["event", async () => {
      const previous = window.__TOLVANE_IPC__;
      const ipc = previous || {};
      const original = ipc.deliver;
      const received = new Promise((resolve) => {
        ipc.deliver = function (event, payload) {
          if (event === "e2e-ping") resolve(payload);
          if (original) return original.apply(this, arguments);
        };
      });
      if (!previous) window.__TOLVANE_IPC__ = ipc;
      const r = await post({ cmd: "plugin:event|emit",
                             json: JSON.stringify({ event: "e2e-ping", payload: { n: 7 } }) });
      const timeout = new Promise((resolve) => setTimeout(() => resolve("timeout"), 3000));
      const payload = await Promise.race([received, timeout]);
      ipc.deliver = original;
      return [r.ok === true && payload && payload.n === 7,
              JSON.stringify(r) + " delivered " + JSON.stringify(payload)];
    }],
    ["open-dashboard", async () => {
      const opened = await post({ cmd: "open_dashboard_window", json: "{}" });
      const visible = async (label) =>
        post({ cmd: "plugin:window|is_visible", json: JSON.stringify({ label }) });
      const dashboard = await visible("dashboard");
      const main = await visible("main");
      return [opened.ok === true && dashboard.value === true && main.value === false,
              JSON.stringify({ opened, dashboard, main })];
    }],
    ["window-ops", async () => {
      const maximize = await post({ cmd: "plugin:window|internal_toggle_maximize", json: "{}" });
      const drag = await post({ cmd: "plugin:window|start_dragging", json: "{}" });
      return [maximize.ok === true && drag.ok === true, JSON.stringify([maximize, drag])];
    }],
  ];
  for (const [name, check] of checks) {
    try {
      const [ok, detail] = await check();
      report(name, ok, detail);
    } catch (e) {
      report(name, false, "threw " + e);
    }
  }
  console.log("PROBE done");
  await bridge.postMessage({ cmd: "exit_app", json: "{}" });
})();
)JS";

constexpr std::string_view kOpenDashboardScript = R"JS(
window.webkit.messageHandlers.tolvane.postMessage({ cmd: "open_dashboard_window", json: "{}" })
  .then(function (reply) { console.log("DRIVER open_dashboard_window reply " + reply); });
)JS";

}  // namespace

int main(int argc, char** argv) {
    std::string_view scenario = argc > 1 ? argv[1] : "exit";
    tolvane::shell::GtkShellBuilder builder;
    if (scenario == "exit") {
        builder.set_test_script_after_load("main", std::string(kExitScript));
    } else if (scenario == "probe") {
        builder.set_test_script_after_load("main", std::string(kProbeScript));
    } else if (scenario == "open-dashboard") {
        builder.set_test_script_after_load("main", std::string(kOpenDashboardScript));
    } else {
        std::fprintf(stderr, "usage: tolvane-desktop-driver [exit|probe|open-dashboard]\n");
        return 2;
    }
    return tolvane::app::app_run(builder);
}
