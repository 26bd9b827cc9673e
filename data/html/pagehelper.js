// The browser layer's helper, run in the isolated script world of every
// page the program's browser control shows: handles of DOM nodes, DOM reads
// and writes, the editor page protocol and find, each answering in JSON.
// Built into the program (src/webcontrol embeds this file), never read at
// run time. Defines globalThis.__qv once per document.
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

  // ---- the article of a node page as the program stores it
  // The serialiser of the page view: element names in lower case;
  // attributes in DOM order, those whose names begin with '_' left out, "&"
  // and '"' as entities in values; an img "src" in the document's file form
  // ("/file/" path "?dbid=" serial) written as "_src" with the path alone;
  // br as "<br>" alone; img, hr and input without content or end tag; text
  // of style and script as it stands, other text with "&", "<" and ">" as
  // entities and carriage returns dropped; comments and the like left out.
  const rawTextNames = new Set(["style", "script"]);
  const emptyNames = new Set(["img", "hr", "input"]);
  const fileImage = /^\/file\/[^?]*\?dbid=[0-9]+$/;
  const textSpecials = /[&<>\r]/;
  function escapeText(t) {
    if (!textSpecials.test(t)) return t;
    return t.replace(/[&<>\r]/g, (c) => (c === "&" ? "&amp;" : c === "<" ? "&lt;" : c === ">" ? "&gt;" : ""));
  }
  function escapeValue(v) {
    if (v.indexOf("&") < 0 && v.indexOf('"') < 0) return v;
    return v.replace(/&/g, "&amp;").replace(/"/g, "&quot;");
  }
  function writeHtml(e, out) {
    const name = e.nodeName.toLowerCase();
    if (name === "br") {
      out.push("<br>");
      return;
    }
    const image = name === "img";
    let tag = "<" + name;
    for (const a of e.attributes) {
      const n = a.name;
      if (n.charCodeAt(0) === 95) continue;
      const v = a.value;
      if (image && n.toLowerCase() === "src" && fileImage.test(v))
        tag += ' _src="' + escapeValue(v.slice(0, v.indexOf("?"))) + '"';
      else
        tag += " " + n + '="' + escapeValue(v) + '"';
    }
    out.push(tag + ">");
    if (emptyNames.has(name)) return;
    const raw = rawTextNames.has(name);
    for (let c = e.firstChild; c; c = c.nextSibling) {
      if (c.nodeType === 1) writeHtml(c, out);
      else if (c.nodeType === 3) out.push(raw ? c.data : escapeText(c.data));
    }
    out.push("</" + name + ">");
  }
  // The text after the first '>' up to the last '<'; all of it without either.
  function innerPart(html) {
    const open = html.indexOf(">"), close = html.lastIndexOf("<");
    return open < 0 || close < 0 || close <= open ? html : html.slice(open + 1, close);
  }
  function writePlain(e, out) {
    if (e.nodeName.toLowerCase() === "br") {
      out.push("\n");
      return;
    }
    for (let c = e.firstChild; c; c = c.nextSibling) {
      if (c.nodeType === 1) writePlain(c, out);
      else if (c.nodeType === 3) out.push(c.data.indexOf("\u00a0") < 0 ? c.data : c.data.replace(/\u00a0/g, " "));
    }
  }

  // The engine's innerHTML is the same text wherever the element holds
  // nothing that the two write differently; then it serves (with its
  // no-break space entities turned back into the character), else null.
  // Differences looked for: elements the engine writes without end tag or
  // with raw text beyond ours, template contents, foreign (SVG, MathML)
  // content, names not in lower-case ASCII, comments, br with attributes,
  // attributes beginning with '_', file images of the document, carriage
  // returns, and (on engines that escape them there) '<' and '>' in
  // attribute values. A false alarm only costs the slower path.
  const engineDiffers =
    "area,base,basefont,bgsound,col,embed,frame,keygen,link,meta,param,source,track,wbr," +
    "template,xmp,iframe,noembed,noframes,plaintext,noscript,svg,math";
  const oddTag = /<(?!\/?[a-z][^\sA-Z\/>\u0080-\uffff]*[ >])/;
  const underscoreAttribute = / _[^\s"'>\/=]*="/;
  const escapedAngleInValue = /="[^"]*&[lg]t;/;
  const newlineLeads = (e) => e.firstChild && e.firstChild.nodeType === 3 && e.firstChild.data.charCodeAt(0) === 10;
  let anglesEscaped = null;
  function engineEscapesAngles() {
    if (anglesEscaped === null) {
      const probe = document.createElement("span");
      probe.setAttribute("title", "<>");
      anglesEscaped = probe.outerHTML.indexOf("&lt;") >= 0;
    }
    return anglesEscaped;
  }
  function engineInner(e) {
    const name = e.nodeName.toLowerCase();
    if (name === "br" || emptyNames.has(name) || rawTextNames.has(name) || e.namespaceURI !== document.documentElement.namespaceURI)
      return null;
    for (const a of e.attributes) if (a.value.indexOf(">") >= 0) return null;  // innerPart would cut there
    if (e.querySelector(engineDiffers)) return null;
    for (const c of e.querySelectorAll("img[src],pre,textarea,listing"))
      if (c.localName === "img" ? fileImage.test(c.getAttribute("src")) : newlineLeads(c)) return null;
    let html = e.innerHTML;
    if (oddTag.test(html) || html.indexOf("\r") >= 0 || html.indexOf("<br ") >= 0 || underscoreAttribute.test(html))
      return null;
    if (engineEscapesAngles() && escapedAngleInValue.test(html)) return null;
    if (html.indexOf("&nbsp;") >= 0) {
      if (e.querySelector("style,script")) return null;  // their text may hold the entity itself
      html = html.replaceAll("&nbsp;", "\u00a0");
    }
    return html;
  }
  function htmlInner(e) {
    const fast = engineInner(e);
    if (fast !== null) return fast;
    const out = [];
    writeHtml(e, out);
    return innerPart(out.join(""));
  }
  function sendCommand(cmd) {
    const c = document.getElementById("cmd");
    if (!c) return;
    c.setAttribute("value", cmd);
    const b = document.getElementById("btnCmd");
    if (b instanceof HTMLInputElement) b.click();
  }
  // One answer for the native side: a code letter, then for HTML pages the
  // outliner mode as its length in UTF-8 bytes, ':' and its text, then the
  // article.
  function takeArticle(plain, hoistedModes, hoistCommand) {
    const flagElement = document.getElementById("textmodified");
    if (!flagElement || value("textmodified").indexOf("*") < 0) return "U";
    let container, mode = "";
    if (plain) {
      container = document.getElementById("text");
    } else {
      const modeElement = document.getElementById("outlinermode");
      if (!modeElement) return "M";
      mode = value("outlinermode");
      if (hoistedModes.includes(mode)) {
        sendCommand(hoistCommand);
        container = document.getElementById("_esc_");
      }
      if (!container) container = document.getElementById("text");
    }
    const head = plain ? "" : new TextEncoder().encode(mode).length + ":" + mode;
    if (!container) return "C" + head;
    const flag = value("textmodified");
    let answer;
    if (plain) {
      const out = [];
      writePlain(container, out);
      answer = "T" + out.join("");
    } else if (flag.length === 3 && (flag[1] === "*" || flag[2] === "*")) {
      answer = "T" + head + htmlInner(container);
    } else {
      answer = "K" + head;
    }
    const reset = document.getElementById("textmodified");
    if (reset) reset.setAttribute("value", plain ? "." : "...");
    return answer;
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
    article: takeArticle,
    // The serialiser alone, and whether the engine's text serves, for tests.
    serialise(id) { const n = node(id); if (!n) return null; const out = []; writeHtml(n, out); return out.join(""); },
    engineServes(id) { const n = node(id); return !!n && engineInner(n) !== null; },
  };
})();
