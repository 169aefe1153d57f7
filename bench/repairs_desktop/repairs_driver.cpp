// The repairs screen of the real program, for the desktop benchmark
// (bench/repairs_desktop/run.sh): the program's own start-up on the GTK shell,
// like the desktop test's driver, with a script in each window. "main" stores
// the interface language and the night setting and opens the dashboard; the
// dashboard's page logs in as "admin" with the first start's PIN (0000, then
// 4821 as the new one), shows the repairs list a page of 100 rows at a time, and then
// waits for the benchmark's real input, telling it where to point and what to
// type on its console (TOLVANE_WEBVIEW_CONSOLE=1):
//
//   REPAIRS scroll-ready <x> <y>   a point over the list, in the page; the
//                                  benchmark turns the mouse wheel there, then
//                                  presses Shift
//   REPAIRS scroll <json>          what the page saw between the first and the
//                                  last scroll event: frames it was offered
//                                  (requestAnimationFrame callbacks), frames
//                                  whose scroll position had moved, scroll
//                                  events, the distance and the longest gap
//                                  between two moved frames
//   REPAIRS type <word> <x> <y>    the search field, empty and the list settled;
//                                  the benchmark clicks there and types the word
//   REPAIRS search <word> <json>   once the screen has not changed for 2 s after
//                                  the word's last key: from that key to the
//                                  last change of the repairs screen (the list
//                                  and its counters) and to its paint (the
//                                  second frame after), to the last change of
//                                  the table's rows, to the last reply of any
//                                  command (named), to the reply of
//                                  repair_list_page for the word, from that
//                                  reply to the paint, and how many times the
//                                  list changed after the key
//   REPAIRS done
//
//   REPAIRS_NIGHT=1                the night theme
//   REPAIRS_WORDS                  the words, comma separated (Latin letters
//                                  and digits: they are typed with xdotool)
//   REPAIRS_STYLE                  a style sheet added to the dashboard's page,
//                                  to try a change of the styles without a
//                                  new build
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/app_run.h"
#include "shell/gtk_shell.h"

namespace {

constexpr std::string_view kMainScript = R"JS(
localStorage.setItem("tolvane-night-mode", "@NIGHT@");
window.webkit.messageHandlers.tolvane.postMessage({ cmd: "open_dashboard_window", json: "{}" });
)JS";

constexpr std::string_view kDashboardScript = R"JS(
(function () {
  const words = "@WORDS@".split(",").filter((w) => w !== "");
  const extraStyle = @STYLE@;
  if (extraStyle !== "") {
    const sheet = document.createElement("style");
    sheet.textContent = extraStyle;
    document.head.appendChild(sheet);
  }
  const report = (name, detail) => console.log("REPAIRS " + name + " " + detail);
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
  const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
  const setValue = (element, value) => {
    const proto = element instanceof HTMLSelectElement ? HTMLSelectElement.prototype : HTMLInputElement.prototype;
    Object.getOwnPropertyDescriptor(proto, "value").set.call(element, value);
    element.dispatchEvent(new Event(element instanceof HTMLSelectElement ? "change" : "input", { bubbles: true }));
  };
  const centre = (element) => {
    const r = element.getBoundingClientRect();
    return Math.round(r.left + r.width / 2) + " " + Math.round(r.top + r.height / 2);
  };
  const steady = (find) => {
    let last = "";
    return until(() => {
      const element = find();
      if (!element || document.getAnimations().some((a) => a.playState !== "finished")) return null;
      const at = centre(element);
      const ready = at === last;
      last = at;
      return ready ? element : null;
    });
  };
  // When each reply of the repairs list has come back to the page, with the
  // search it answers. The page's transport looks the handler's postMessage up
  // at each call.
  const replies = [];
  const handler = window.webkit.messageHandlers.tolvane;
  const post = handler.postMessage.bind(handler);
  handler.postMessage = async (message) => {
    const reply = await post(message);
    let search = "";
    try { search = (JSON.parse(message.json).filters || {}).search || ""; } catch (e) { search = "?"; }
    replies.push({ at: performance.now(), cmd: message && message.cmd, search });
    return reply;
  };
  const keys = [];
  document.addEventListener("keydown", (e) => keys.push({ key: e.key, at: performance.now() }), true);
  const rows = () => document.querySelectorAll(".rp-table tbody tr").length;
  const median = (values) => {
    const s = [...values].sort((a, b) => a - b);
    const m = Math.floor(s.length / 2);
    return s.length === 0 ? -1 : s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
  };

  (async function () {
    // The login dialog of a first start: PIN 0000, then a new one.
    const pin = await until(() => {
      const picker = document.querySelector("select.account-login-select");
      return picker && picker.value !== "" ? document.querySelector('.account-login-card input[type="password"]') : null;
    }, 60000);
    if (pin) {
      const picker = document.querySelector("select.account-login-select");
      const admin = [...picker.options].find((o) => o.value === "admin");
      if (admin && picker.value !== "admin") {
        setValue(picker, "admin");
        await until(() => picker.value === "admin", 5000);
        await frame();
      }
      setValue(pin, "0000");
      pin.form.requestSubmit();
      const change = await until(() => document.getElementById("account-pin-change-title") &&
        document.querySelector(".account-login-card"), 30000);
      if (change) {
        for (const field of change.querySelectorAll('input[type="password"]')) setValue(field, "4821");
        await frame();
        change.requestSubmit();
      }
      if (!(await until(() => !document.querySelector(".account-login-overlay"), 30000))) {
        const error = document.querySelector(".account-login-error");
        report("failed", "the login dialog stays: " + (error ? error.textContent : ""));
        return;
      }
    }
    if (!(await until(() => rows() > 0, 60000))) {
      report("failed", "no repairs listed");
      return;
    }
    // A page of 100 rows.
    const sizes = await until(() => document.querySelector(".rp-page-size select") ||
      [...document.querySelectorAll(".repairs-screen select")].find((s) =>
        [...s.options].some((o) => o.value === "100") && !s.classList.contains("rp-status-select")), 10000);
    if (sizes) {
      setValue(sizes, "100");
      await until(() => rows() >= 90, 30000);
    }
    const table = document.querySelector(".rp-table");

    // The wheel over the list.
    window.scrollTo(0, table.getBoundingClientRect().top + window.scrollY - 80);
    await steady(() => table);
    const frames = [];
    const scrolls = [];
    let counting = true;
    const tick = (now) => {
      frames.push({ at: now, y: window.scrollY });
      if (counting) requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
    window.addEventListener("scroll", () => scrolls.push({ at: performance.now(), y: window.scrollY }), true);
    const fromKey = keys.length;
    const r = table.getBoundingClientRect();
    report("scroll-ready", Math.round(r.left + r.width / 2) + " " +
      Math.round((Math.max(r.top, 0) + Math.min(r.bottom, window.innerHeight)) / 2));
    await until(() => keys.slice(fromKey).some((k) => k.key === "Shift"));
    counting = false;
    if (scrolls.length < 2) {
      report("scroll", JSON.stringify({ scrollEvents: scrolls.length }));
    } else {
      const from = scrolls[0].at;
      const to = scrolls[scrolls.length - 1].at;
      const inside = frames.filter((f) => f.at >= from - 1 && f.at <= to + 20);
      let moved = 0;
      let lastMoved = null;
      let longestGap = 0;
      for (let i = 1; i < frames.length; i += 1) {
        if (frames[i].at < from - 1 || frames[i].at > to + 20 || frames[i].y === frames[i - 1].y) continue;
        moved += 1;
        if (lastMoved !== null) longestGap = Math.max(longestGap, frames[i].at - lastMoved);
        lastMoved = frames[i].at;
      }
      const seconds = (to - from) / 1000;
      report("scroll", JSON.stringify({
        ms: Math.round(to - from), frames: inside.length, framesPerSecond: +(inside.length / seconds).toFixed(1),
        movedFrames: moved, movedPerSecond: +(moved / seconds).toFixed(1), scrollEvents: scrolls.length,
        scrollEventsPerSecond: +(scrolls.length / seconds).toFixed(1), distance: Math.round(scrolls[scrolls.length - 1].y - scrolls[0].y),
        longestGapMs: Math.round(longestGap), rows: rows() }));
    }

    // Searches typed by a person.
    window.scrollTo(0, 0);
    const field = document.querySelector('.repairs-screen input[type="search"]');
    const list = table.closest(".repairs-screen") || table.parentElement;
    let changes = [];
    const observer = new MutationObserver((records) => {
      if (!records.some((m) => m.target !== field && !(m.target instanceof Node && field.contains(m.target)))) return;
      const inTable = records.some((m) => m.target instanceof Node && table.contains(m.target));
      const change = { at: performance.now(), painted: 0, inTable };
      changes.push(change);
      requestAnimationFrame(() => requestAnimationFrame(() => (change.painted = performance.now())));
    });
    observer.observe(list, { subtree: true, childList: true, characterData: true });
    const quiet = (ms) => until(() => {
      const last = changes.length ? changes[changes.length - 1] : null;
      return (!last || (last.painted > 0 && performance.now() - last.at > ms)) ? true : null;
    });
    const results = [];
    for (const word of words) {
      if (field.value !== "") setValue(field, "");
      await until(() => performance.now() - (changes.length ? changes[changes.length - 1].at : 0) > 1500);
      await quiet(1500);
      field.focus();
      await steady(() => field);
      changes = [];
      const typedFrom = keys.length;
      report("type", word + " " + centre(field));
      const typed = await until(() => field.value === word, 30000);
      const last = keys.slice(typedFrom).filter((k) => k.key.length === 1).pop();
      if (!typed || !last) {
        report("search", word + " " + JSON.stringify({ typed: field.value }));
        continue;
      }
      await until(() => {
        const end = changes.length ? changes[changes.length - 1] : null;
        const since = Math.max(last.at, end ? end.at : 0);
        return performance.now() - since > 2000 && (!end || end.painted > 0);
      });
      const after = changes.filter((c) => c.at >= last.at);
      const end = after.length ? after[after.length - 1] : null;
      const reply = replies.filter((r) => r.cmd === "repair_list_page" && r.search === word && r.at >= last.at).pop();
      const rowsEnd = after.filter((c) => c.inTable).pop();
      const lastReply = replies.filter((r) => r.at >= last.at).pop();
      const result = { lastChangeMs: end ? Math.round(end.at - last.at) : -1,
        paintedMs: end ? Math.round(end.painted - last.at) : -1,
        rowsChangedMs: rowsEnd ? Math.round(rowsEnd.at - last.at) : -1,
        lastReply: lastReply ? lastReply.cmd + " " + Math.round(lastReply.at - last.at) : "",
        replyMs: reply ? Math.round(reply.at - last.at) : -1,
        replyToPaintMs: reply && end ? Math.round(end.painted - reply.at) : -1,
        changesAfterLastKey: after.length, rows: rows() };
      results.push(result);
      report("search", word + " " + JSON.stringify(result));
    }
    const done = results.filter((r) => r.lastChangeMs >= 0);
    report("searches", JSON.stringify({ words: done.length,
      medianLastChangeMs: median(done.map((r) => r.lastChangeMs)),
      medianPaintedMs: median(done.map((r) => r.paintedMs)),
      medianReplyMs: median(done.map((r) => r.replyMs)),
      medianReplyToPaintMs: median(done.map((r) => r.replyToPaintMs)) }));
    report("done", "");
  })();
})();
)JS";

std::string with(std::string text, std::string_view mark, std::string_view value) {
    for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size())) {
        text.replace(at, mark.size(), value);
    }
    return text;
}

// A JavaScript string literal of the text.
std::string js_string(std::string_view text) {
    std::string out = "\"";
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

}  // namespace

int main() {
    const char* night = std::getenv("REPAIRS_NIGHT");
    const char* words = std::getenv("REPAIRS_WORDS");
    std::string list = words != nullptr ? words : "Karim,Nadia,0710,iPhone,Yacine";
    for (char c : list) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == ',' || c == ' ';
        if (!plain) {
            std::fprintf(stderr, "REPAIRS_WORDS: Latin letters, digits and spaces only\n");
            return 2;
        }
    }
    tolvane::shell::GtkShellBuilder builder;
    builder.set_test_script_after_load(
        "main", with(std::string(kMainScript), "@NIGHT@",
                     night != nullptr && std::string_view(night) == "1" ? "1" : "0"));
    const char* style = std::getenv("REPAIRS_STYLE");
    builder.set_test_script_after_load(
        "dashboard", with(with(std::string(kDashboardScript), "@WORDS@", list), "@STYLE@",
                          js_string(style != nullptr ? style : "")));
    return tolvane::app::app_run(builder);
}
