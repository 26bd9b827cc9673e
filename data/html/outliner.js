// The outliner of a node page whose node is an outline ("ol" not empty).
// Loaded after the page script (quenvelhtml.js), as an external file: the
// page's policy allows no inline code.
//
// An outline is a tree of nodes, each a division
//   <div class="_node_"><img src="/H/o.gif" class="_btn_">caption<div class="_body_">body and child nodes</div></div>
// whose body division is optional. A collapsed node's body carries
// "display:none;" at the start of its style. Attributes whose names begin with
// '_' are the script's own state: the page never stores them.
//
// Modes ("outlinermode"): "N" (or any other value) the whole outline is in the
// article "text"; "H" hoisted: the page holds the whole article in the hidden
// "_esc_" and the article shows the content of one node (the one marked
// data-hoisted, else the first node); "2" the page server put the article into
// "_esc_" and the outliner shows all of it. In "H" and "2" the command
// "saveHoistedNode" writes the whole article into "_esc_", which is what the
// program stores.
//
// Mouse: a click on a node's button collapses or expands it; a double click
// hoists the node; in hoisted mode a click on the button of the hoisted node
// (the first one of the article) returns to the whole outline.
// Keys in edit mode: Ctrl+Enter new node after the current one; Tab and
// Shift+Tab move the current node one level down or up; Alt+Enter to the
// current node's body; Alt+Up and Alt+Down collapse and expand; Alt+Right
// hoists the current node, Alt+Left returns; Shift+F1 the help, Escape
// closes it.
(function () {
  "use strict";

  const page = window.quenvelPage;
  if (!page) return;
  const { byId } = page;
  const article = page.article();
  if (!article) return;
  const dataset = document.body.dataset;
  const buttonImage = "/H/o.gif";
  const collapsedStyle = "display:none;";

  let hoisted = null;  // the node in "_esc_" whose content the article shows

  // ---------------------------------------------------------------- state

  // The change flag of an HTML page: '*' in its first character for the
  // outliner mode, in its second for the article.
  function markChanged(articleChanged, modeChanged) {
    let flag = page.value("textmodified");
    if (flag.length !== 3) flag = "...";
    const chars = flag.split("");
    if (modeChanged) chars[0] = "*";
    if (articleChanged) chars[1] = "*";
    page.setValue("textmodified", chars.join(""));
  }

  function setMode(mode) {
    if (page.value("outlinermode") === mode) return;
    page.setValue("outlinermode", mode);
    markChanged(true, true);
  }

  function escapeStore(create) {
    let store = byId("_esc_");
    if (!store && create) {
      store = document.createElement("div");
      store.id = "_esc_";
      store.setAttribute("style", "display:none");
      article.after(store);
    }
    return store;
  }

  function moveChildren(from, to) {
    while (from.firstChild) to.appendChild(from.firstChild);
  }

  function cloneChildren(from) {
    return Array.from(from.childNodes, (n) => n.cloneNode(true));
  }

  // ---------------------------------------------------------------- the tree

  const isNode = (e) => !!e && e.nodeType === 1 && e.tagName === "DIV" && e.classList.contains("_node_");
  const isButton = (e) => !!e && e.nodeType === 1 && e.tagName === "IMG" && e.classList.contains("_btn_");

  function childOf(node, test) {
    for (let c = node.firstElementChild; c; c = c.nextElementSibling) if (test(c)) return c;
    return null;
  }
  const bodyOf = (node) =>
    childOf(node, (c) => c.tagName === "DIV" && c.classList.contains("_body_"));
  const buttonOf = (node) => childOf(node, isButton);

  // The node that holds e inside the article; null outside every node.
  function nodeOf(e) {
    for (let n = e && e.nodeType === 1 ? e : e && e.parentElement; n && n !== article; n = n.parentElement)
      if (isNode(n)) return n;
    return null;
  }

  function caretNode() {
    const s = getSelection();
    return s.rangeCount ? nodeOf(s.getRangeAt(0).startContainer) : null;
  }

  function isCollapsed(node) {
    const body = bodyOf(node);
    return !!body && (body.getAttribute("style") || "").startsWith(collapsedStyle);
  }

  // The button shows the state: the script's own attribute, never stored.
  function showState(node) {
    const button = buttonOf(node);
    if (!button) return;
    if (isCollapsed(node)) button.setAttribute("_collapsed", "");
    else button.removeAttribute("_collapsed");
  }

  function setCollapsed(node, on) {
    const body = bodyOf(node);
    if (!body || isCollapsed(node) === on) return;
    const style = body.getAttribute("style") || "";
    const rest = on ? collapsedStyle + style : style.slice(collapsedStyle.length);
    if (rest) body.setAttribute("style", rest);
    else body.removeAttribute("style");
    showState(node);
    markChanged(true, false);
  }

  function newNode() {
    const node = document.createElement("div");
    node.className = "_node_";
    const button = document.createElement("img");
    button.setAttribute("src", buttonImage);
    button.className = "_btn_";
    node.append(button, document.createElement("br"));
    return node;
  }

  function placeCaret(container, offset) {
    const range = document.createRange();
    range.setStart(container, offset);
    range.collapse(true);
    const s = getSelection();
    s.removeAllRanges();
    s.addRange(range);
  }

  // Runs a move of nodes and puts the caret back where it was. (The points are
  // kept, not a range: a live range would follow the moved nodes' removal.)
  function keepingCaret(move) {
    const s = getSelection();
    const r = s.rangeCount ? s.getRangeAt(0) : null;
    const kept = r && [r.startContainer, r.startOffset, r.endContainer, r.endOffset];
    move();
    if (kept && article.contains(kept[0]) && article.contains(kept[2])) {
      const range = document.createRange();
      range.setStart(kept[0], kept[1]);
      range.setEnd(kept[2], kept[3]);
      s.removeAllRanges();
      s.addRange(range);
    }
    markChanged(true, false);
  }

  function insertNodeAfter(current) {
    const node = newNode();
    if (current) current.after(node);
    else article.appendChild(node);
    placeCaret(node, 1);
    markChanged(true, false);
  }

  function ensureBody(node) {
    let body = bodyOf(node);
    if (!body) {
      body = document.createElement("div");
      body.className = "_body_";
      node.appendChild(body);
    }
    return body;
  }

  // The node becomes the last child of the node before it.
  function demote(node) {
    let before = node.previousElementSibling;
    while (before && !isNode(before)) before = before.previousElementSibling;
    if (!before) return;
    keepingCaret(() => {
      setCollapsed(before, false);
      ensureBody(before).appendChild(node);
      showState(before);
    });
  }

  // The node goes after the node whose body holds it.
  function promote(node) {
    const parent = nodeOf(node.parentElement);
    if (!parent) return;
    keepingCaret(() => parent.after(node));
  }

  function toBody(node) {
    const fresh = !bodyOf(node);
    const body = ensureBody(node);
    if (fresh) body.appendChild(document.createElement("br"));
    setCollapsed(node, false);
    placeCaret(body, 0);
    if (fresh) markChanged(true, false);
  }

  // ---------------------------------------------------------------- hoisting

  // The scroll position before a hoist is kept by the program for this node.
  // Such requests carry the page's token: the server acts only for them.
  function appCall(command, parameters) {
    return fetch("/app/" + command + "?dbid=" + encodeURIComponent(dataset.dbid || "") + "&block=" +
                 encodeURIComponent(dataset.block || "") + parameters,
                 { headers: page.scriptRequestHeaders() });
  }

  function hoist(node) {
    if (!node) return;
    if (hoisted) returnToOutline(false);
    appCall("setPosBfHoist", "&ypos=" + Math.round(window.scrollY)).catch(() => {});
    const store = escapeStore(true);
    moveChildren(article, store);
    for (const marked of store.querySelectorAll("div._node_[data-hoisted]")) marked.removeAttribute("data-hoisted");
    node.setAttribute("data-hoisted", "1");
    moveChildren(node, article);
    hoisted = node;
    setMode("H");
    markChanged(true, false);
    window.scrollTo(0, 0);
  }

  // Back to the whole outline, the article showing all of it again.
  function returnToOutline(restorePosition) {
    if (!hoisted) return;
    const store = escapeStore(true);
    hoisted.replaceChildren();
    moveChildren(article, hoisted);
    hoisted.removeAttribute("data-hoisted");
    moveChildren(store, article);
    hoisted = null;
    setMode("N");
    markChanged(true, false);
    if (!restorePosition) return;
    appCall("getPosBfHoist", "")
      .then((answer) => answer.text())
      .then((text) => {
        const y = parseInt(text, 10);
        if (y > 0) window.scrollTo(0, y);
      })
      .catch(() => {});
  }

  // The whole article into "_esc_": the hoisted node gets what the article
  // shows; without a hoist the store gets all of the article.
  function saveHoisted() {
    const store = escapeStore(true);
    if (hoisted && store.contains(hoisted)) hoisted.replaceChildren(...cloneChildren(article));
    else store.replaceChildren(...cloneChildren(article));
  }

  // ---------------------------------------------------------------- help

  function showHelp(on) {
    const frame = byId("outlinerhelp");
    if (!frame) return;
    frame.style.display = on ? "block" : "none";
    if (on) frame.focus();
  }

  function hookHelp() {
    const frame = byId("outlinerhelp");
    if (!frame) return;
    const hook = () => {
      try {
        const help = frame.contentDocument;
        help.addEventListener("click", () => showHelp(false));
        help.addEventListener("keydown", (e) => {
          if (e.key === "Escape") showHelp(false);
        });
      } catch (e) {
        // A help page the page cannot reach is closed from the page only.
      }
    };
    frame.addEventListener("load", hook);
    if (frame.contentDocument && frame.contentDocument.readyState === "complete") hook();
  }

  // ---------------------------------------------------------------- events

  // The button of the hoisted node itself: the first element of the article.
  const isHoistedButton = (button) => hoisted && button.parentElement === article;

  function onMouseDown(e) {
    if (isButton(e.target)) e.preventDefault();  // no image selection or drag
  }

  function onClick(e) {
    const button = e.target;
    if (!isButton(button)) return;
    e.preventDefault();
    if (isHoistedButton(button)) {
      returnToOutline(true);
      return;
    }
    const node = nodeOf(button);
    if (node && buttonOf(node) === button) setCollapsed(node, !isCollapsed(node));
  }

  function onDoubleClick(e) {
    const button = e.target;
    if (!isButton(button) || isHoistedButton(button)) return;
    e.preventDefault();
    const node = nodeOf(button);
    if (node) hoist(node);
  }

  function onKeyDown(e) {
    if (e.key === "F1" && e.shiftKey) {
      e.preventDefault();
      showHelp(true);
      return;
    }
    if (e.key === "Escape") {
      showHelp(false);
      return;
    }
    if (!page.isEditing()) return;
    const node = caretNode();
    const done = () => e.preventDefault();
    if (e.key === "Enter" && e.ctrlKey && !e.altKey) {
      done();
      insertNodeAfter(node);
    } else if (e.key === "Tab" && !e.ctrlKey && !e.altKey) {
      done();
      if (node) (e.shiftKey ? promote : demote)(node);
    } else if (e.altKey && !e.ctrlKey) {
      if (e.key === "Enter" && node) {
        done();
        toBody(node);
      } else if (e.key === "ArrowUp" && node) {
        done();
        setCollapsed(node, true);
      } else if (e.key === "ArrowDown" && node) {
        done();
        setCollapsed(node, false);
      } else if (e.key === "ArrowRight") {
        done();
        hoist(node);
      } else if (e.key === "ArrowLeft") {
        done();
        returnToOutline(true);
      }
    }
  }

  // ---------------------------------------------------------------- start

  function start() {
    const mode = page.value("outlinermode");
    if (mode === "H") {
      let store = escapeStore(false);
      if (!store) {
        store = escapeStore(true);
        moveChildren(article, store);
      }
      const target = store.querySelector("div._node_[data-hoisted]") || store.querySelector("div._node_");
      if (target) {
        moveChildren(target, article);
        hoisted = target;
      } else {
        moveChildren(store, article);  // nothing to hoist: the whole article shows
      }
    } else if (mode === "2") {
      const store = escapeStore(false);
      if (store) moveChildren(store, article);
    }
    for (const node of article.querySelectorAll("div._node_")) showState(node);

    article.addEventListener("mousedown", onMouseDown);
    article.addEventListener("click", onClick);
    article.addEventListener("dblclick", onDoubleClick);
    document.addEventListener("keydown", onKeyDown);
    hookHelp();
  }

  page.outliner = { saveHoisted, hoist, returnToOutline, isHoisted: () => !!hoisted };
  start();
})();
