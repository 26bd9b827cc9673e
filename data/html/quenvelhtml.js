// The page script of a node page: carries out the commands the program
// writes into "cmd" when it clicks "btnCmd", and keeps the page's state in
// the "value" attributes of the protocol elements. Loaded as an external file
// (the page's policy allows no inline code).
//
// The protocol's elements (the program's side names them in
// src/core/pageprotocol.h): "cmd" the command, "btnCmd" the button whose
// click runs it, "param1".."param5" its arguments (a query answers in
// "param1"), "textmodified" the change flag (markModified below),
// "outlinermode" the outliner mode, "curFont", "curFontsize", "curColor" and
// "curBgcolor" the node's defaults; the article is "text", in the hoisted
// outliner modes kept whole in "_esc_"; "_selection_" holds a copy of the
// selection.
//
// Commands are entries of the table `commands`: name -> function(params),
// where params(i) reads "param<i>". A command the table lacks does nothing.
// The scripts loaded after this one (quenvelhistory.js, quenvelformat.js,
// quenvelinsert.js, quenveltable.js, outliner.js) add to the table and use the helpers of
// window.quenvelPage; the outliner hooks in through
// window.quenvelPage.outliner (an object with saveHoisted()).
(function () {
  "use strict";

  const byId = (id) => document.getElementById(id);
  const article = () => byId("text");
  const isPlainText = () => document.body.dataset.mime === "text/plain";

  // The selection's range when it lies in the article; null otherwise.
  function articleRange() {
    const a = article();
    const selection = document.getSelection();
    if (!a || !selection || selection.rangeCount === 0) return null;
    const range = selection.getRangeAt(0);
    return a.contains(range.commonAncestorContainer) ? range : null;
  }

  function value(id) {
    const e = byId(id);
    return e ? e.getAttribute("value") || "" : "";
  }
  function setValue(id, v) {
    const e = byId(id);
    if (e) e.setAttribute("value", v);
  }
  const params = (i) => value("param" + i);

  // The change flag: "." clean / "*" changed on a plain-text page; on an HTML
  // page three characters, the second one '*' when the article changed.
  function markModified() {
    if (isPlainText()) {
      setValue("textmodified", "*");
      return;
    }
    let flag = value("textmodified");
    if (flag.length !== 3) flag = "...";
    setValue("textmodified", flag[0] + "*" + flag[2]);
  }

  function isEditing() {
    const a = article();
    return !!a && a.isContentEditable;
  }

  // Inserts plain text at the caret, each line feed as a line break (a br),
  // which is what the text serialiser turns back into a line feed.
  function insertPlainText(text) {
    const lines = text.replace(/\r\n?/g, "\n").split("\n");
    lines.forEach((line, i) => {
      if (i > 0) document.execCommand("insertLineBreak");
      if (line) document.execCommand("insertText", false, line);
    });
  }

  // On a plain-text page the article holds only texts and br elements:
  // Enter makes a line break rather than a new block, pasted and dropped
  // content goes in as text, and formatting is refused.
  function onBeforeInput(e) {
    if (!isPlainText()) return;
    const type = e.inputType || "";
    if (type === "insertParagraph") {
      e.preventDefault();
      document.execCommand("insertLineBreak");
    } else if (type === "insertFromPaste" || type === "insertFromDrop") {
      const data = e.dataTransfer ? e.dataTransfer.getData("text/plain") : "";
      e.preventDefault();
      if (data) insertPlainText(data);
    } else if (type.startsWith("format")) {
      e.preventDefault();
    }
  }

  function setEditable(on) {
    const a = article();
    if (!a) return;
    a.contentEditable = on ? "true" : "false";
    document.body.dataset.mode = on ? "edit" : "view";
    if (on) a.focus();
  }

  function fontSizeCss(size) {
    return /^\d+(\.\d+)?$/.test(size) ? size + "pt" : size;
  }

  const commands = {
    editMode() {
      setEditable(true);
    },
    viewMode() {
      setEditable(false);
    },
    // The position the program remembers for the node: param1 is "x,y".
    setScroll(p) {
      const [x, y] = p(1).split(",").map((n) => parseInt(n, 10) || 0);
      window.scrollTo(x, y);
    },
    // In the outliner modes the whole article is kept in "_esc_"; an outliner
    // that shows only a part of it writes the whole back there.
    saveHoistedNode() {
      const outliner = window.quenvelPage.outliner;
      if (outliner && typeof outliner.saveHoisted === "function") outliner.saveHoisted();
    },
    setDefaultFont() {
      const a = article();
      if (!a) return;
      a.style.fontFamily = value("curFont");
      a.style.fontSize = fontSizeCss(value("curFontsize"));
    },
    setDefaultTextColor() {
      const a = article();
      if (a) a.style.color = "#" + value("curColor");
    },
    setDefaultBGColor() {
      document.body.style.backgroundColor = "#" + value("curBgcolor");
    },
    // The caret to the start of the article, where a new search begins.
    positionToTop() {
      const a = article();
      if (!a) return;
      const range = document.createRange();
      range.setStart(a, 0);
      range.collapse(true);
      const selection = getSelection();
      selection.removeAllRanges();
      selection.addRange(range);
    },
    // Only a selection is deleted: with a bare caret the editor's delete
    // would take the character before it.
    deleteSelection() {
      const selection = getSelection();
      if (!isEditing() || !selection.rangeCount || selection.isCollapsed) return;
      document.execCommand("delete");
    },
    // The HTML of param1 replaces the selection, or goes in at the caret.
    insertHTML(p) {
      if (!isEditing()) return;
      document.execCommand("insertHTML", false, p(1));
    },
  };

  function runCommand() {
    const name = value("cmd");
    const command = Object.prototype.hasOwnProperty.call(commands, name) ? commands[name] : null;
    if (command) command(params);
  }

  // A file image of the document is stored with its path alone in "_src";
  // it shows again with the query of the document that shows it. ("_src"
  // without "/file/" is what earlier saves made of other addresses: shown as
  // it stands.) Attributes beginning with '_' are never stored, so the next
  // save writes the same "_src" back; "src" goes right after "_src", so that
  // it is written where the stored "_src" stood.
  function showStoredImages(root) {
    const dbid = document.body.dataset.dbid || "";
    for (const img of root.querySelectorAll("img[_src]")) {
      if (img.hasAttribute("src")) continue;
      const stored = img.getAttribute("_src");
      const later = [];
      let seen = false;
      for (const a of Array.from(img.attributes)) {
        if (seen) later.push([a.name, a.value]);
        if (a.name === "_src") seen = true;
      }
      for (const [name] of later) img.removeAttribute(name);
      img.setAttribute("src", stored.startsWith("/file/") ? stored + "?dbid=" + dbid : stored);
      for (const [name, v] of later) img.setAttribute(name, v);
    }
  }

  // The headers of a request to the program's "/app/" and "/open/" routes:
  // the page's token, which the server acts on alone.
  function scriptRequestHeaders() {
    const token = document.querySelector('meta[name="quenvel-token"]');
    return { "X-Quenvel-Token": token ? token.content : "" };
  }

  window.quenvelPage = {
    commands,
    byId,
    article,
    isPlainText,
    articleRange,
    params,
    setValue,
    value,
    markModified,
    insertPlainText,
    isEditing,
    showStoredImages,
    scriptRequestHeaders,
    outliner: null,
  };

  // A link of the page to the program's "/open/" (a file or program it
  // names) is asked for by this script, with the page's token: the server
  // opens nothing for a request without it, and markup alone cannot send
  // one. The page stays where it is; in edit mode a click only places the caret.
  function onLinkClick(e) {
    if (e.defaultPrevented || e.button !== 0 || e.ctrlKey || e.shiftKey || e.altKey || e.metaKey) return;
    const link = e.target instanceof Element ? e.target.closest("a[href]") : null;
    if (!link || isEditing()) return;
    const url = new URL(link.getAttribute("href"), document.baseURI);
    if (url.origin !== location.origin || !url.pathname.startsWith("/open/")) return;
    e.preventDefault();
    fetch(url.href, { headers: scriptRequestHeaders() }).catch(() => {});
  }

  showStoredImages(document);
  document.addEventListener("click", onLinkClick);
  const button = byId("btnCmd");
  if (button) button.addEventListener("click", runCommand);
  const a = article();
  if (a) {
    a.addEventListener("beforeinput", onBeforeInput);
    a.addEventListener("input", markModified);
  }
})();
