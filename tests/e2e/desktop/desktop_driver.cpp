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
//   tolvane-desktop-driver print   the page prints the way its thermal
//                                  printing does (a document written into an
//                                  invisible frame, paper sized by an
//                                  appended @page rule, the frame's print()),
//                                  an 80 mm receipt, an A4 page and an A5
//                                  landscape label; it
//                                  shows the receipt for a screenshot, asks
//                                  the back end for an A4 PDF export, writes
//                                  "PRINT <name> <detail>" lines and sends
//                                  `exit_app`. Run with TOLVANE_PRINT_TO_DIR
//                                  so that the prints land as PDF files.
//   tolvane-desktop-driver print-dialog
//                                  the receipt alone, printed without
//                                  TOLVANE_PRINT_TO_DIR: the print dialog
//                                  stays until it is dismissed; then
//                                  "PRINT dialog returned ..." and `exit_app`
//   tolvane-desktop-driver pos-print
//                                  a sale at the point of sale and its
//                                  receipt: the page sends
//                                  `open_dashboard_window`; the dashboard's
//                                  page stores a good with a barcode
//                                  (`good_upsert`), takes an administrator as
//                                  its operator and reloads; the point-of-sale
//                                  window that the dashboard creates asks for
//                                  that operator, shows itself, takes the
//                                  good by its barcode typed into the code
//                                  field and Enter, commits the ticket (the
//                                  pay button) and clicks the confirmation's
//                                  print button; it writes "PRINT pos-<name>
//                                  <detail>" lines and sends `exit_app` once
//                                  the receipt's print frame has printed and
//                                  gone. Run with TOLVANE_PRINT_TO_DIR.
//   tolvane-desktop-driver invoice-print
//                                  an invoice printed from the invoices
//                                  list: "main" stores French as the
//                                  station's language and sends
//                                  `open_dashboard_window`; the dashboard's
//                                  page logs the operator in through the
//                                  login dialog, stores the shop profile
//                                  with a PNG logo (`store_profile_save`) and
//                                  an invoice of three lines
//                                  (`facture_upsert`), opens the invoices
//                                  section and writes "PRINT invoice-button
//                                  <x> <y>" with the centre of the row's
//                                  print button for a real click by the
//                                  test; then "PRINT invoice-<name>
//                                  <detail>" lines (the road the print took,
//                                  the printed page's shop name, logo and
//                                  lines) and `exit_app` once the print
//                                  has returned (its frame gone, or its
//                                  window's print() returned). Run with
//                                  TOLVANE_PRINT_TO_DIR.
//   tolvane-desktop-driver download
//                                  the page hands generated files to the web
//                                  view as downloads (see kDownloadScript),
//                                  writes "DOWNLOAD <name> <detail>" lines
//                                  and sends `exit_app`
//   tolvane-desktop-driver first-start
//                                  on a fresh data folder: the page types a
//                                  free port into the network set-up (the
//                                  server role stays chosen), writes
//                                  "SETUP button <x> <y> port <port>" with
//                                  the centre of "Valider et continuer" once
//                                  the dialog stands still, for a real click
//                                  by the test, then "SETUP saved" when the
//                                  dialog has gone or "SETUP alert <text>";
//                                  the program runs on until it is stopped
//   tolvane-desktop-driver typing
//                                  the page sends `open_dashboard_window`;
//                                  the dashboard's page writes "TYPING field
//                                  <name> <x> <y>" with the centre of the
//                                  login dialog's PIN field ("pin"), then of
//                                  the PIN change card's first field
//                                  ("new-pin"), for the test to type into
//                                  with real key presses; once the dialog has
//                                  gone (or 30 s after a field showed),
//                                  "TYPING keys <json>" (each key press's
//                                  event time and the page's clock when it
//                                  was handled) and "TYPING searches <json>"
//                                  (the repairs and goods search texts); then
//                                  it lists a good bought at 1500 DZD on the
//                                  goods screen, writes "TYPING field
//                                  buy-floor <x> <y>" (the lowest buying
//                                  price filter) and, once the test has
//                                  pressed Shift after its digits, "TYPING
//                                  filter-keys <json>" and "TYPING filter
//                                  <json>" (the filter's text, the search's,
//                                  whether the good is still listed); the
//                                  program runs on until it is stopped
//   tolvane-desktop-driver recovered
//                                  on a station whose database was
//                                  restored from a backup at start: the
//                                  dashboard's page logs the operator in
//                                  (the built-in PIN, then the forced
//                                  change), opens the customers section and
//                                  writes "RECOVER customers <json>" with
//                                  the names listed there, or "RECOVER
//                                  error <detail>"; the program runs on
//                                  until it is stopped
//
// Console lines reach the output when TOLVANE_WEBVIEW_CONSOLE is set.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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

// The documents are those the page's own print path handles: a thermal
// receipt whose `.sheet` is 500 CSS px high (80 x 136 mm once sized) and an
// A4 page of 794 x 1123 CSS px. Each is written into an invisible frame;
// once loaded, the sheet is measured, the paper rule appended and print()
// called on the frame, which returns when the print has been handed over.
constexpr std::string_view kPrintDocuments = R"JS(
(async function () {
  const bridge = window.webkit.messageHandlers.tolvane;
  const post = async (message) => JSON.parse(await bridge.postMessage(message));
  const report = (name, detail) => console.log("PRINT " + name + " " + detail);
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const receipt = '<!doctype html><html lang="fr"><head><meta charset="utf-8"><title>Bon</title>' +
    '<style>@media print { .toolbar { display: none; } } body { margin: 0; font: 13px sans-serif; }' +
    ' .sheet { box-sizing: border-box; width: 72mm; height: 500px; margin: 0 auto; padding: 8px;' +
    ' border: 2px solid #000; background: #f4f4f4; } h1 { font-size: 20px; margin: 0 0 8px; }' +
    ' .total { margin-top: 360px; font-weight: bold; font-size: 18px; }</style></head>' +
    '<body><div class="toolbar"><button>Imprimer</button></div><div class="sheet">' +
    '<h1>Atelier Tolvane</h1><div>Bon de réception n° 1042</div><div>Téléphone : écran cassé</div>' +
    '<div class="total">Total : 4 500,00 DA</div></div></body></html>';
  const a4 = '<!doctype html><html lang="fr"><head><meta charset="utf-8"><title>Facture</title>' +
    '<style>@page { size: A4; margin: 0; } body { margin: 0; } main.page { box-sizing: border-box;' +
    ' width: 794px; height: 1123px; padding: 40px; border: 4px solid #123; font: 16px serif; }' +
    '</style></head><body><main class="page"><h1>Facture F-2026-0007</h1></main></body></html>';
  // A paper given by name and turned, with margins of its own.
  const a5 = '<!doctype html><html><head><meta charset="utf-8"><title>Etiquette</title>' +
    '<style>@page { size: A5 landscape; margin: 10mm; } body { margin: 0; font: 24px sans-serif; }' +
    '</style></head><body><p>Etiquette atelier</p></body></html>';

  const printInFrame = (html) => new Promise((resolve) => {
    const frame = document.createElement("iframe");
    frame.setAttribute("aria-hidden", "true");
    frame.style.cssText = "position:fixed;right:0;bottom:0;width:0;height:0;border:0;opacity:0;";
    document.body.appendChild(frame);
    const doc = frame.contentDocument;
    const frameWindow = frame.contentWindow;
    doc.open();
    doc.write(html);
    doc.close();
    let started = false;
    const start = async () => {
      if (started) return;
      started = true;
      await sleep(30);
      const sheet = doc.querySelector(".sheet");
      const px = sheet ? sheet.getBoundingClientRect().height : 0;
      let rule = "";
      if (px > 0) {
        const mm = Math.max(40, Math.ceil(px * 25.4 / 96) + 3);
        rule = "@page { size: 80mm " + mm + "mm; margin: 0; }";
        const style = doc.createElement("style");
        style.setAttribute("data-thermal-page", "");
        style.textContent = rule;
        doc.head.appendChild(style);
      }
      // As the page's own print path does: the shell fits the frame with its
      // print wrapper, in case the frame has not had the shell's script yet.
      const injected = frameWindow.print.__tolvanePageBox === true;
      if (window.__TOLVANE_PRINT_FIT__) window.__TOLVANE_PRINT_FIT__(frameWindow);
      const wrapped = frameWindow.print.__tolvanePageBox === true;
      console.log("PRINT frame had the shell's print script: " + injected);
      frameWindow.focus();
      frameWindow.print();
      setTimeout(() => frame.remove(), 2500);
      resolve({ px, rule, wrapped });
    };
    frame.addEventListener("load", start, { once: true });
    setTimeout(start, 1800);
  });
)JS";

constexpr std::string_view kPrintScript = R"JS(
  try {
    report("window-open", String(window.open("", "_blank", "width=920,height=720")));

    // The receipt as the operator sees it, for the screenshot.
    const shown = document.createElement("iframe");
    shown.style.cssText = "position:fixed;left:0;top:0;width:100%;height:100%;border:0;" +
      "background:#fff;z-index:2147483647;";
    document.body.appendChild(shown);
    shown.contentDocument.open();
    shown.contentDocument.write(receipt);
    shown.contentDocument.close();
    await sleep(300);
    report("shown", "receipt");
    await sleep(6000);
    shown.remove();

    const thermal = await printInFrame(receipt);
    report("thermal", JSON.stringify(thermal));
    const page = await printInFrame(a4);
    report("a4", JSON.stringify(page));
    const label = await printInFrame(a5);
    report("a5", JSON.stringify(label));

    const prepared = a4.replace('<html lang="fr">',
      '<html class="qx-pdf-export" dir="ltr" lang="fr">').replace('</head>',
      '<style id="qx-pdf-export-overrides">html.qx-pdf-export, html.qx-pdf-export body ' +
      '{ margin: 0 !important; padding: 0 !important; }</style></head>');
    const exported = await post({ cmd: "export_print_html_to_pdf",
                                  json: JSON.stringify({ html: prepared, fileName: "Recu test.pdf" }) });
    report("export", JSON.stringify(exported));
  } catch (e) {
    report("error", String(e));
  }
  report("done", "");
  await bridge.postMessage({ cmd: "exit_app", json: "{}" });
})();
)JS";

// Without TOLVANE_PRINT_TO_DIR: the receipt's print() opens the print
// dialog, and returns once the dialog is dismissed.
constexpr std::string_view kPrintDialogScript = R"JS(
  report("dialog", "asked");
  const thermal = await printInFrame(receipt);
  report("dialog", "returned " + JSON.stringify(thermal));
  report("done", "");
  await bridge.postMessage({ cmd: "exit_app", json: "{}" });
})();
)JS";

// The dashboard's side of the point-of-sale sale: the good to sell, then an
// administrator as the page's operator, as after a reload of a logged-in
// dashboard.
constexpr std::string_view kPosDashboardScript = R"JS(
(async function () {
  const bridge = window.webkit.messageHandlers.tolvane;
  const post = async (message) => JSON.parse(await bridge.postMessage(message));
  const report = (name, detail) => console.log("PRINT " + name + " " + detail);
  try {
    const stored = await post({ cmd: "good_upsert", json: JSON.stringify({ good: { id: 0,
      productName: "Coque Galaxy A15", brand: "", model: "", category: "ملحقات", quantity: 3,
      buyPrice: 500, sellPrice: 1200, barcode: "6130000000990", status: "متوفر",
      date: "2026-01-15" } }) });
    report("pos-good", JSON.stringify({ ok: stored.ok }));
    sessionStorage.setItem("tolvaneDashboardSession", JSON.stringify({ accountId: 1,
      displayName: "admin", isAdmin: true, permissionsJson: "{}" }));
    location.reload();
  } catch (e) {
    report("pos-error", "dashboard " + String(e));
  }
})();
)JS";

// The start of a scenario's body that goes step by step: the bridge, and
// `waitFor(what, look, limitMs)`, which looks at a condition again every 50
// ms until it holds (rejecting after limitMs, 30 s unless told) and keeps
// the step being waited for in `step` for the failure report. The scenario's
// own script goes on from there and closes the body.
constexpr std::string_view kStepByStep = R"JS(
(async function () {
  const bridge = window.webkit.messageHandlers.tolvane;
  const post = async (message) => JSON.parse(await bridge.postMessage(message));
  const until = (look, limitMs = 30000) => new Promise((resolve, reject) => {
    const end = performance.now() + limitMs;
    const tick = () => {
      const found = look();
      if (found) resolve(found);
      else if (performance.now() > end) reject(new Error("timed out"));
      else setTimeout(tick, 50);
    };
    tick();
  });
  let step = "start";
  const waitFor = async (what, look, limitMs) => {
    step = what;
    return until(look, limitMs);
  };
)JS";

// After kStepByStep: `setValue`, and `firstLogin(limitMs)`, the seeded
// administrator's first login: the default PIN, then its change to "4821"
// (the login dialog waited for limitMs, 30 s unless told).
constexpr std::string_view kFirstLogin = R"JS(
  const setValue = (field, value) => {
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(field, value);
    field.dispatchEvent(new Event("input", { bubbles: true }));
  };
  const firstLogin = async (limitMs) => {
    const passwords = () =>
      [...document.querySelectorAll('.account-login-card input[type="password"]')];
    const submit = () =>
      document.querySelector('.account-login-card button[type="submit"]').click();
    const pin = await waitFor("the login dialog", () => {
      const picker = document.querySelector("select.account-login-select");
      return picker && picker.value !== "" ? passwords()[0] : null;
    }, limitMs);
    setValue(pin, "0000");
    await waitFor("the typed PIN", () => pin.value === "0000");
    submit();
    await waitFor("the PIN change", () => document.getElementById("account-pin-change-title") && passwords().length === 2);
    for (const field of passwords()) setValue(field, "4821");
    await waitFor("the typed new PIN", () => passwords().every((field) => field.value === "4821"));
    submit();
    await waitFor("the closed login dialog", () => !document.querySelector(".account-login-overlay"));
  };
)JS";

// The point-of-sale window's side, after kStepByStep. The operator is asked
// for again every second until the dashboard's answer has made the page
// editable.
constexpr std::string_view kPosSaleScript = R"JS(
  const report = (name, detail) => console.log("PRINT " + name + " " + detail);
  try {
    await waitFor("the point of sale", () => document.querySelector(".sales-pos"));
    const editable = () => document.querySelector('.sales-window-shell[data-read-only="false"]');
    for (let ask = 0; ask < 30 && !editable(); ask++) {
      await post({ cmd: "plugin:event|emit", json: JSON.stringify({ event: "pos-session-request", payload: {} }) });
      await until(editable, 1000).catch(() => null);
    }
    await waitFor("the operator", editable, 1000);
    report("pos-operator", "editable");
    const shown = await post({ cmd: "plugin:window|show", json: "{}" });
    report("pos-window", JSON.stringify({ label: window.__TOLVANE_INTERNALS__ &&
      window.__TOLVANE_INTERNALS__.windowLabel, shown: shown.ok }));

    const barcode = "6130000000990";
    const field = await waitFor("the code field", () => document.querySelector('.sales-pos-search input[type="search"]'));
    field.focus();
    const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
    setValue.call(field, barcode);
    field.dispatchEvent(new Event("input", { bubbles: true }));
    await waitFor("the typed code", () => field.value === barcode);
    field.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true, cancelable: true }));
    const lines = () => [...document.querySelectorAll(".sales-pos-line")].map((li) =>
      li.querySelector(".sales-pos-line-item").textContent + " x" + li.querySelector(".sales-pos-line-count").textContent);
    await waitFor("the good in the cart", () => lines().length > 0);
    report("pos-cart", JSON.stringify(lines()));

    const pay = await waitFor("the pay button", () => {
      const b = document.querySelector(".sales-pos-pay-btn");
      return b && !b.disabled ? b : null;
    });
    pay.click();
    const confirm = await waitFor("the confirmation", () => document.querySelector('.sales-confirm[role="dialog"]'));
    report("pos-ticket", JSON.stringify({ ticket: confirm.querySelector(".sales-confirm-ticket").textContent.trim(),
      total: confirm.querySelector(".sales-confirm-total").textContent.replace(/\D/g, "") }));

    const frames = () => [...document.querySelectorAll("iframe")];
    const before = new Set(frames());
    const print = await waitFor("the print button", () => confirm.querySelector(".rm-footer .rm-btn-neutral"));
    report("pos-button", print.textContent.trim());
    print.click();
    const frame = await waitFor("the receipt's print frame", () => frames().find((f) => !before.has(f)));
    const rule = await waitFor("the receipt's paper rule", () => {
      const style = frame.contentDocument && frame.contentDocument.querySelector("style[data-thermal-page]");
      return style ? style.textContent : null;
    });
    const doc = frame.contentDocument;
    report("pos-receipt", JSON.stringify({ rule, dir: doc.documentElement.getAttribute("dir"),
      barcode: doc.querySelectorAll(".code svg").length, text: doc.body.textContent.includes("Coque Galaxy A15") }));
    // The frame is removed once its print() has returned.
    await waitFor("the printed frame's removal", () => !frame.isConnected);
    report("pos-printed", "frame removed");
  } catch (e) {
    report("pos-error", step + ": " + String(e));
  }
  report("pos-done", "");
  await bridge.postMessage({ cmd: "exit_app", json: "{}" });
})();
)JS";

// The start page's side of the invoice print, before it opens the
// dashboard: French as the station's language (the dashboard follows the
// language that another page stores).
constexpr std::string_view kFrenchStationScript = R"JS(
localStorage.setItem("tolvane-language", "fr");
)JS";

// The dashboard's side of the invoice print, after kStepByStep and
// kFirstLogin. The operator logs in through the login dialog (the built-in
// PIN, then the forced change); the page stores the shop profile with a PNG
// logo drawn on a canvas and an invoice of three lines, opens the invoices
// section ("Factures"), and once the invoice's row stands still writes
// "PRINT invoice-button <x> <y>" with the centre of the row's print button
// ("Imprimer"), for a real click by the test. It tells whether
// printDocumentHtml got a window ("PRINT invoice-road window|frame"), what
// the printed page holds ("PRINT invoice-page <json>"), then
// "PRINT invoice-printed" once the print has returned, and sends `exit_app`.
constexpr std::string_view kInvoiceDashboardScript = R"JS(
  const call = async (cmd, args) => {
    const reply = await post({ cmd, json: JSON.stringify(args) });
    if (!reply.ok) throw new Error(cmd + ": " + (reply.error || JSON.stringify(reply)));
    return reply.value;
  };
  const report = (name, detail) => console.log("PRINT invoice-" + name + " " + detail);
  const centre = (element) => {
    const r = element.getBoundingClientRect();
    return Math.round(r.left + r.width / 2) + " " + Math.round(r.top + r.height / 2);
  };
  // The element once the page has stopped moving (no running animation, and
  // where it was at the last look).
  const steady = (find) => {
    let last = "";
    return () => {
      const element = find();
      if (!element || document.getAnimations().some((a) => a.playState !== "finished")) return null;
      const at = centre(element);
      const ready = at === last;
      last = at;
      return ready ? element : null;
    };
  };

  // What printDocumentHtml does with window.open, as the page's own call sees it.
  // A window's print() is marked once it has returned.
  const opened = [];
  let windowPrinted = false;
  const realOpen = window.open;
  window.open = function () {
    const result = realOpen.apply(this, arguments);
    opened.push(result);
    if (result !== null) {
      const print = result.print;
      result.print = function () {
        try {
          return print.apply(this, arguments);
        } finally {
          windowPrinted = true;
        }
      };
    }
    return result;
  };
  try {
    await waitFor("the French dashboard", () => document.documentElement.lang === "fr");
    await firstLogin();
    report("operator", "logged in");

    // A 64 x 64 logo: a blue square with a white bar, as PNG.
    const canvas = document.createElement("canvas");
    canvas.width = 64;
    canvas.height = 64;
    const paint = canvas.getContext("2d");
    paint.fillStyle = "#1f6fd1";
    paint.fillRect(0, 0, 64, 64);
    paint.fillStyle = "#ffffff";
    paint.fillRect(12, 26, 40, 12);
    const logo = canvas.toDataURL("image/png");
    const shop = "Atelier Réparation Bab Ezzouar";
    const profile = await call("store_profile_save", { profile: { storeName: shop, nif: "000216001234567",
      rc: "16/00-1234567B21", ai: "", nis: "", address: "12 rue des Frères Bouadou, Alger",
      phone: "0550 12 34 56", fax: "", email: "atelier@example.dz", logoDataUrl: logo } });
    report("profile", JSON.stringify({ storeName: profile.storeName,
      logo: String(profile.logoDataUrl).startsWith("data:image/png;base64,") }));

    // Three lines; the total is that of the lines with the default options:
    // 12000 + 2 x 3500 + 1500 = 20500 HT, 19 % VAT 3895, 24395 TTC.
    const lines = [
      { description: "Écran iPhone 12 (OLED)", quantity: 1, unitPrice: 12000 },
      { description: "Batterie Galaxy S21", quantity: 2, unitPrice: 3500 },
      { description: "Main d'œuvre <atelier>", quantity: 1, unitPrice: 1500 },
    ];
    const client = "Sarah Benali";
    const stored = await call("facture_upsert", { facture: { id: 0, numero: "FAC-2026-001", client,
      clientType: "particulier", phone: "0661 22 33 44", address: "Cité 5 Juillet, Alger", nif: "",
      rc: "", ai: "", nis: "", date: "2026-12-14", total: 24395, status: "en_attente",
      itemsJson: JSON.stringify(lines), notes: "", paymentMode: "especes", includeStamp: true,
      includeDiscount: true, includeOtherTax: true, discountPercent: 0, tvaPercent: 19,
      footerText: "", otherTaxName: "", otherTaxPercent: 0, timbreAmount: 0, rowVersion: 0 } });
    report("stored", JSON.stringify({ numero: stored.numero, total: stored.total }));

    const section = await waitFor("the invoices section", () => [...document.querySelectorAll(".dash-nav-item")]
      .find((item) => item.textContent.trim() === "Factures"));
    section.click();
    const row = () => [...document.querySelectorAll(".documents-screen tbody tr")]
      .find((tr) => tr.textContent.includes(stored.numero) && tr.textContent.includes(client));
    const button = await waitFor("the invoice's row", steady(() => {
      const r = row();
      return r ? r.querySelector('button[aria-label="Imprimer"]') : null;
    }));
    report("row", JSON.stringify(row().querySelector("td:nth-child(5)").textContent));
    const frames = () => [...document.querySelectorAll("iframe")];
    const before = new Set(frames());
    const clicked = new Promise((resolve) => button.addEventListener("click",
      (event) => resolve(event.isTrusted), { once: true }));
    report("button", centre(button));

    step = "the test's click on the print button";
    const trusted = await Promise.race([clicked, until(() => false, 60000)]);
    report("click", JSON.stringify({ trusted }));
    const road = await waitFor("the print window or frame", () => {
      if (opened.some((w) => w !== null)) return "window";
      const frame = frames().find((f) => !before.has(f));
      return frame ? "frame" : null;
    });
    report("road", road + " " + JSON.stringify({ open: opened.map((w) => w === null ? null : typeof w) }));
    const frame = frames().find((f) => !before.has(f));
    const doc = road === "window" ? opened.find((w) => w !== null).document : frame.contentDocument;
    await waitFor("the printed page", () => doc.querySelector("main.page table.items"));
    const image = doc.querySelector(".brand-logo-slot img.brand-logo");
    const printedLines = [...doc.querySelectorAll("table.items tbody tr")]
      .map((tr) => tr.children[1] ? tr.children[1].textContent : "").filter((text) => text !== "");
    report("page", JSON.stringify({
      title: doc.title,
      shop: (doc.querySelector(".brand-title") || { textContent: null }).textContent,
      logo: image ? image.getAttribute("src").slice(0, 22) : null,
      logoLoaded: image ? image.complete && image.naturalWidth === 64 : false,
      lines: printedLines,
      ttc: (doc.querySelector(".tot-sum-ttc .amount") || { textContent: "" }).textContent.replace(/\D/g, ""),
    }));
    if (road === "frame") {
      await waitFor("the printed frame's removal", () => !frame.isConnected);
      report("printed", "frame removed");
    } else {
      await waitFor("the window's print", () => windowPrinted);
      report("printed", "window printed");
    }
  } catch (e) {
    report("error", step + ": " + String(e));
  }
  report("done", "");
  await bridge.postMessage({ cmd: "exit_app", json: "{}" });
})();
)JS";

// Spreadsheet downloads the way the page's export hands them over: a Blob
// of the workbook type behind a temporary link with a download name, the
// link clicked and removed and the address revoked at once. Two files of the
// same name (the second one half a second later), two more of one name at once,
// one with a name that tries to leave the folder, one from a data:
// address, and one from a frame of an opaque origin, which the shell
// refuses. Writes "DOWNLOAD <name> <detail>"
// lines and sends `exit_app` once the files had time to land.
constexpr std::string_view kDownloadScript = R"JS(
(async function () {
  const bridge = window.webkit.messageHandlers.tolvane;
  const report = (name, detail) => console.log("DOWNLOAD " + name + " " + detail);
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const type = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
  // `size` bytes (3000 unless given): "PK\x03\x04", then (i * step + 7) mod
  // 256 for i = 4 .. size - 1.
  const bytesOf = (step, size = 3000) => {
    const bytes = new Uint8Array(size);
    for (let i = 0; i < bytes.length; i++) bytes[i] = (i * step + 7) & 255;
    bytes.set([0x50, 0x4b, 0x03, 0x04]);
    return bytes;
  };
  const hand = (href, name, doc = document) => {
    const link = doc.createElement("a");
    link.href = href;
    link.download = name;
    link.style.display = "none";
    doc.body.appendChild(link);
    link.click();
    link.remove();
  };
  const save = (bytes, name, doc = document) => {
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    hand(url, name, doc);
    URL.revokeObjectURL(url);
    return url;
  };
  try {
    report("first", save(bytesOf(1), "tolvane-test-2026-12-15.xlsx"));
    await sleep(500);
    report("second", save(bytesOf(3), "tolvane-test-2026-12-15.xlsx"));
    await sleep(500);
    // Two bigger ones of one name at the same moment, one from the page and one
    // from a frame of the page (two clicks in one document would give one
    // download: its second navigation replaces the first): neither may take
    // the other's file.
    const big = [bytesOf(7, 1 << 20), bytesOf(9, 1 << 20)];
    const twin = document.createElement("iframe");
    twin.style.display = "none";
    document.body.appendChild(twin);
    save(big[0], "rapid.xlsx");
    save(big[1], "rapid.xlsx", twin.contentDocument);
    report("rapid", "rapid.xlsx twice");
    await sleep(800);
    twin.remove();
    report("escape", save(bytesOf(5), "../../.hidden/escape.xlsx"));
    await sleep(300);
    hand("data:text/csv;base64,SUQ7Tm9tCjE7QWxpCg==", "liste.csv");
    report("data", "liste.csv");
    await sleep(300);
    // A sandboxed frame has an opaque origin: its blob addresses are "blob:null/...".
    const frame = document.createElement("iframe");
    frame.setAttribute("sandbox", "allow-scripts allow-downloads");
    frame.srcdoc = "<body><script>const u = URL.createObjectURL(new Blob(['x'], { type: 'text/plain' }));" +
      "const a = document.createElement('a'); a.href = u; a.download = 'foreign.txt';" +
      "document.body.appendChild(a); a.click(); parent.postMessage(u, '*');<\/script>";
    const foreign = new Promise((resolve) => {
      window.addEventListener("message", (event) => resolve(String(event.data)), { once: true });
      setTimeout(() => resolve("no message"), 3000);
    });
    document.body.appendChild(frame);
    report("foreign", await foreign);
    await sleep(500);
  } catch (e) {
    report("error", String(e));
  }
  report("done", "");
  await bridge.postMessage({ cmd: "exit_app", json: "{}" });
})();
)JS";

// The first start's network set-up. Every wait is a condition looked at
// again every 50 ms: the dialog and its fields are there, the port field
// holds the typed port, and the dialog stands still (its entrance animations
// have finished and the button is where it was at the last look).
constexpr std::string_view kFirstStartScript = R"JS(
(function () {
  const port = "@PORT@";
  const report = (name, detail) => console.log("SETUP " + name + " " + detail);
  const until = (look) => new Promise((resolve) => {
    const tick = () => {
      const found = look();
      if (found) resolve(found); else setTimeout(tick, 50);
    };
    tick();
  });
  const labelled = (text) => {
    const label = [...document.querySelectorAll("label")].find((l) => l.textContent.trim() === text);
    return label ? document.getElementById(label.htmlFor) : null;
  };
  const button = (text) => [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === text);
  const dialog = () => document.querySelector('[role="dialog"]');
  (async function () {
    const field = await until(() => dialog() && labelled("Port réseau"));
    const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
    setValue.call(field, port);
    field.dispatchEvent(new Event("input", { bubbles: true }));
    await until(() => field.value === port);
    let last = "";
    const submit = await until(() => {
      const b = button("Valider et continuer");
      if (!b || b.disabled) return null;
      const still = document.getAnimations().every((a) => a.playState === "finished");
      const r = b.getBoundingClientRect();
      const at = Math.round(r.left + r.width / 2) + " " + Math.round(r.top + r.height / 2);
      const ready = still && at === last;
      last = at;
      return ready ? at : null;
    });
    report("button", submit + " port " + port);
    const [name, detail] = await until(() => {
      const alert = document.querySelector('[role="alert"]');
      if (alert) return ["alert", alert.textContent];
      return dialog() ? null : ["saved", "port " + port];
    });
    report(name, detail);
  })();
})();
)JS";

// The dashboard's side of the typing scenario. Every wait is a condition
// looked at again every 50 ms; a field is reported once it stands still.
constexpr std::string_view kTypingScript = R"JS(
(function () {
  const report = (name, detail) => console.log("TYPING " + name + " " + detail);
  const until = (look, limitMs) => new Promise((resolve) => {
    const end = limitMs === undefined ? Infinity : performance.now() + limitMs;
    const tick = () => {
      const found = look();
      if (found) resolve(found);
      else if (performance.now() > end) resolve(null);
      else setTimeout(tick, 50);
    };
    tick();
  });
  const keys = [];
  document.addEventListener("keydown", (e) => {
    keys.push({ key: e.key, stamp: Math.round(e.timeStamp), now: Math.round(performance.now()) });
  }, true);
  const centre = (element) => {
    const r = element.getBoundingClientRect();
    return Math.round(r.left + r.width / 2) + " " + Math.round(r.top + r.height / 2);
  };
  // The field once the card has stopped moving (its entrance animation done).
  const steady = (find) => {
    let last = "";
    return until(() => {
      const field = find();
      if (!field || document.getAnimations().some((a) => a.playState !== "finished")) return null;
      const at = centre(field);
      const ready = at === last;
      last = at;
      return ready ? field : null;
    });
  };
  const searchOf = (screen) => {
    const input = document.querySelector(screen + ' input[type="search"]');
    return input ? input.value : null;
  };
  (async function () {
    // Every section's screen is mounted behind the dialog once their
    // scripts have come after the first paint.
    await until(() => document.querySelector('.goods-screen input[type="search"]'));
    const pin = await steady(() => {
      const picker = document.querySelector("select.account-login-select");
      return picker && picker.value !== "" ? document.querySelector('.account-login-card input[type="password"]') : null;
    });
    report("field", "pin " + centre(pin));
    const changeCard = () => document.getElementById("account-pin-change-title") &&
      document.querySelector('.account-login-card input[type="password"]');
    const fresh = await until(changeCard, 30000);
    if (fresh) {
      const field = await steady(changeCard);
      field.focus();
      report("field", "new-pin " + centre(field));
      await until(() => !document.querySelector(".account-login-overlay"), 30000);
    }
    report("keys", JSON.stringify(keys));
    report("searches", JSON.stringify({
      dialog: Boolean(document.querySelector(".account-login-overlay")),
      repairs: searchOf(".repairs-screen"),
      goods: searchOf(".goods-screen"),
    }));
    if (document.querySelector(".account-login-overlay")) return;

    // The goods screen, a good bought at 1500 DZD listed, and its lowest
    // buying price filter ("شراء من") to type "1000" into.
    const name = "Chargeur 20W";
    await window.__TOLVANE_IPC__.invoke("good_upsert", { good: { id: 0, productName: name,
      brand: "", model: "", category: "هاتف", quantity: 3, buyPrice: 1500, sellPrice: 2200,
      barcode: "", status: "متوفر", date: "2026-01-15" } });
    const orders = [...document.querySelectorAll(".dash-nav-item")]
      .find((item) => item.textContent.trim() === "البضائع");
    if (orders) orders.click();
    const listed = () => [...document.querySelectorAll(".goods-screen tbody tr td:first-child bdi")]
      .some((cell) => cell.textContent === name);
    await until(listed, 30000);
    const floor = await steady(() => {
      const filter = [...document.querySelectorAll(".goods-screen .list-filter")].find((label) => {
        const text = label.querySelector(".list-filter-label");
        return text && text.textContent.trim() === "شراء من";
      });
      return filter ? filter.querySelector("input") : null;
    });
    const typedFrom = keys.length;
    report("field", "buy-floor " + centre(floor));
    // The test presses Shift once it has typed the digits and a scanner's
    // burst would have ended.
    await until(() => keys.slice(typedFrom).some((k) => k.key === "Shift"), 30000);
    await until(listed, 5000);
    report("filter-keys", JSON.stringify(keys.slice(typedFrom)));
    report("filter", JSON.stringify({ floor: floor.value, search: searchOf(".goods-screen"),
      listed: listed() }));
  })();
})();
)JS";

// The dashboard's side of the recovered station, after kStepByStep and
// kFirstLogin.
constexpr std::string_view kRecoveredDashboardScript = R"JS(
  const report = (name, detail) => console.log("RECOVER " + name + " " + detail);
  try {
    await firstLogin(60000);
    const section = await waitFor("the customers section", () => [...document.querySelectorAll(".dash-nav-item")]
      .find((item) => item.textContent.trim() === "الزبائن"));
    section.click();
    const names = () => [...document.querySelectorAll(".customers-screen tbody bdi.list-name")]
      .map((cell) => cell.textContent.trim());
    await waitFor("the listed customers", () => names().includes("Nadia Restauree"));
    report("customers", JSON.stringify(names()));
  } catch (e) {
    report("error", step + ": " + String(e));
  }
})();
)JS";

// A TCP port that nothing listens on right now (on every IPv4 interface, as
// the LAN server binds), or 0.
int free_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t size = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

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
    } else if (scenario == "print") {
        builder.set_test_script_after_load(
            "main", std::string(kPrintDocuments) + std::string(kPrintScript));
    } else if (scenario == "print-dialog") {
        builder.set_test_script_after_load(
            "main", std::string(kPrintDocuments) + std::string(kPrintDialogScript));
    } else if (scenario == "pos-print") {
        builder.set_test_script_after_load("main", std::string(kOpenDashboardScript));
        builder.set_test_script_after_load("dashboard", std::string(kPosDashboardScript));
        builder.set_test_script_after_load("sales-pos-window",
                                           std::string(kStepByStep) + std::string(kPosSaleScript));
    } else if (scenario == "invoice-print") {
        builder.set_test_script_after_load(
            "main", std::string(kFrenchStationScript) + std::string(kOpenDashboardScript));
        builder.set_test_script_after_load(
            "dashboard", std::string(kStepByStep) + std::string(kFirstLogin) +
                             std::string(kInvoiceDashboardScript));
    } else if (scenario == "download") {
        builder.set_test_script_after_load("main", std::string(kDownloadScript));
    } else if (scenario == "typing") {
        builder.set_test_script_after_load("main", std::string(kOpenDashboardScript));
        builder.set_test_script_after_load("dashboard", std::string(kTypingScript));
    } else if (scenario == "recovered") {
        builder.set_test_script_after_load(
            "dashboard", std::string(kStepByStep) + std::string(kFirstLogin) +
                             std::string(kRecoveredDashboardScript));
    } else if (scenario == "first-start") {
        const int port = free_port();
        if (port == 0) {
            std::fprintf(stderr, "no free TCP port\n");
            return 1;
        }
        std::string script(kFirstStartScript);
        const std::string_view mark = "@PORT@";
        script.replace(script.find(mark), mark.size(), std::to_string(port));
        builder.set_test_script_after_load("main", script);
    } else {
        std::fprintf(
            stderr,
            "usage: tolvane-desktop-driver "
            "[exit|probe|open-dashboard|print|print-dialog|pos-print|invoice-print|download|"
            "first-start|typing|recovered]\n");
        return 2;
    }
    return tolvane::app::app_run(builder);
}
