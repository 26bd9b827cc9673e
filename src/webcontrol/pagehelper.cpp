#include "webcontrol/pagehelper.h"

const char* const pageHelperMissing = "\x01";

const std::string& pageHelperSource() {
  static const std::string source = R"JS(
if (!globalThis.__qv) (function () {
  const nodes = new Map();
  const ids = new WeakMap();
  let next = 1;
  function kind(n) {
    if (!n) return 0;
    let k = 1;
    if (n.nodeType === 1) {
      k |= 2;
      if (n instanceof HTMLElement) k |= 4;
      if (n instanceof HTMLInputElement) k |= 8;
    }
    return k;
  }
  function handle(n) {
    if (!n) return [0, 0];
    let id = ids.get(n);
    if (!id) { id = next++; ids.set(n, id); nodes.set(id, new WeakRef(n)); }
    return [id, kind(n)];
  }
  function node(id) {
    const ref = nodes.get(id);
    const n = ref ? ref.deref() : undefined;
    if (!n && ref) nodes.delete(id);
    return n || null;
  }
  function tree(n) {
    if (n.nodeType !== 1) return [n.nodeType, n.nodeName, n.nodeValue || ""];
    const attrs = [];
    for (const a of n.attributes) attrs.push(a.name, a.value);
    const kids = [];
    for (let c = n.firstChild; c; c = c.nextSibling) kids.push(tree(c));
    return [1, n.nodeName, attrs, kids];
  }
  function value(id) {
    const e = document.getElementById(id);
    return e ? (e.getAttribute("value") || "") : "";
  }
  globalThis.__qv = {
    doc() { return handle(document.documentElement); },
    byId(id) { return handle(document.getElementById(id)); },
    byTag(root, tag) {
      const r = root ? node(root) : document;
      return r && r.getElementsByTagName ? Array.from(r.getElementsByTagName(tag), handle) : [];
    },
    kind(id) { return kind(node(id)); },
    type(id) { const n = node(id); return n ? n.nodeType : 0; },
    name(id) { const n = node(id); return n ? n.nodeName : ""; },
    value(id) { const n = node(id); return n ? (n.nodeValue || "") : ""; },
    rel(id, r) {
      const n = node(id);
      if (!n) return [0, 0];
      return handle([n.firstChild, n.lastChild, n.nextSibling, n.parentNode][r]);
    },
    attrs(id) {
      const n = node(id);
      const out = [];
      if (n && n.attributes) for (const a of n.attributes) out.push(a.name, a.value);
      return out;
    },
    getAttr(id, name) {
      const n = node(id);
      if (!n || n.nodeType !== 1 || !n.hasAttribute(name)) return [false, ""];
      return [true, n.getAttribute(name)];
    },
    setAttr(id, name, v) {
      const n = node(id);
      if (!n || n.nodeType !== 1) return false;
      n.setAttribute(name, v);
      return true;
    },
    getProp(id, name) {
      const n = node(id);
      const v = n ? n[name] : undefined;
      return v === undefined || v === null ? "" : String(v);
    },
    setProp(id, name, v) {
      const n = node(id);
      if (!n || n.nodeType !== 1) return false;
      n[name] = v;
      return true;
    },
    click(id) {
      const n = node(id);
      if (!n || typeof n.click !== "function") return false;
      n.click();
      return true;
    },
    tree(id) { const n = node(id); return n ? tree(n) : null; },
    inner(id) { const n = node(id); return n && n.nodeType === 1 ? n.innerHTML : ""; },
    call(writes, query, cmd, reads) {
      const written = writes.map(([id, v]) => {
        const e = document.getElementById(id);
        if (e) e.setAttribute("value", v);
        return !!e;
      });
      let sent = false;
      let go = cmd !== "";
      if (go && query) {
        const p = document.getElementById("param1");
        if (p) p.setAttribute("value", ""); else go = false;
      }
      const c = go ? document.getElementById("cmd") : null;
      if (c) {
        c.setAttribute("value", cmd);
        const b = document.getElementById("btnCmd");
        if (b instanceof HTMLInputElement) { b.click(); sent = true; }
      }
      return [written, sent, reads.map(value)];
    },
    find(text, matchCase, backwards, wrap, wholeWord, frames) {
      return window.find(text, matchCase, backwards, wrap, wholeWord, frames, false);
    },
    selection() { return String(window.getSelection()); },
  };
})();
)JS";
  return source;
}

std::string pageHelperCall(const std::string& call) {
  return "globalThis.__qv ? JSON.stringify(__qv." + call + ") : \"\\u0001\"";
}
