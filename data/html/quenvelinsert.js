// The page script's commands that insert or change larger pieces of the
// article: links, images, raw HTML, the pastes, the edit history and the
// selection; and the copy of article HTML, which names the page it came from
// (the X clipboard's HTML carries no source address), so that a paste into
// another document can take its links and images along. Loaded after
// quenvelhtml.js, whose command table it extends. The commands that change
// the article act only while it is edited, as the formatting commands do;
// each is one step of the page's edit history (quenvelhistory.js), and the
// attribute changes of one link or image that the program sends one after
// the other are one step together, as is a selection taken out and the
// HTML put in its place.
(function () {
  "use strict";

  const page = window.quenvelPage;
  if (!page) return;
  const { params, setValue, markModified, byId, article, isPlainText, articleRange, isEditing } = page;
  const history = page.history;

  // The nearest element of that tag around the selection, inside the article.
  function enclosing(tag) {
    const range = articleRange();
    if (!range) return null;
    const wanted = tag.toUpperCase();
    const a = article();
    for (let n = range.commonAncestorContainer; n && n !== a; n = n.parentNode)
      if (n.nodeType === 1 && n.tagName === wanted) return n;
    // A selection that holds exactly one such element.
    if (range.startContainer === range.endContainer && range.endOffset - range.startOffset === 1) {
      const only = range.startContainer.childNodes[range.startOffset];
      if (only && only.nodeType === 1 && only.tagName === wanted) return only;
    }
    return null;
  }

  function selectedImage() {
    return enclosing("img");
  }

  // Puts the caret into the article when the selection lies elsewhere.
  function caretInArticle() {
    const a = article();
    if (!a || articleRange()) return;
    a.focus();
    const range = document.createRange();
    range.selectNodeContents(a);
    range.collapse(false);
    const selection = window.getSelection();
    selection.removeAllRanges();
    selection.addRange(range);
  }

  function changed() {
    markModified();
  }

  // The selected part of the article as HTML, file images in their stored
  // form ("_src" alone: "src" is what the page showed it with).
  function selectionHtml(range) {
    const holder = document.createElement("div");
    holder.appendChild(range.cloneContents());
    for (const img of holder.querySelectorAll("img[_src]")) img.removeAttribute("src");
    return holder.innerHTML;
  }

  // The copy is wrapped in an element that names this page: WebKit keeps an
  // element's attributes in the clipboard's HTML (comments it drops).
  function withSource(html) {
    const holder = document.createElement("div");
    holder.setAttribute("data-quenvel-source", location.href.split("#")[0]);
    holder.innerHTML = html;
    return holder.outerHTML;
  }

  function onCopy(event) {
    if (isPlainText() || !event.clipboardData) return;
    const range = articleRange();
    if (!range || range.collapsed) return;
    event.clipboardData.setData("text/html", withSource(selectionHtml(range)));
    event.clipboardData.setData("text/plain", window.getSelection().toString());
    event.preventDefault();
    if (event.type === "cut" && article().isContentEditable) {
      document.execCommand("delete");
      changed();
    }
  }

  // A click on an image selects it, so that the image commands find it.
  function onClick(event) {
    const img = event.target;
    if (!img || img.tagName !== "IMG" || !article().contains(img)) return;
    const range = document.createRange();
    range.selectNode(img);
    const selection = window.getSelection();
    selection.removeAllRanges();
    selection.addRange(range);
  }

  // The command changes the article: it runs only while the article is edited.
  const editing = (command) => (p) => {
    if (isEditing()) command(p);
  };

  Object.assign(page.commands, {
    insertHTML: editing(() => {
      const html = params(1);
      if (!html) return;
      if (history) history.continueWith("replaceSelection");
      caretInArticle();
      document.execCommand("insertHTML", false, html);
      page.showStoredImages(article());
      changed();
    }),
    undo: editing(() => {
      if (history) history.undo();
      else document.execCommand("undo");
    }),
    redo: editing(() => {
      if (history) history.redo();
      else document.execCommand("redo");
    }),
    selectAll() {
      const a = article();
      if (!a) return;
      const range = document.createRange();
      range.selectNodeContents(a);
      const selection = window.getSelection();
      selection.removeAllRanges();
      selection.addRange(range);
    },
    getHref() {
      const range = articleRange();
      const link = enclosing("a");
      setValue("param2", range ? range.toString() : "");
      setValue("param3", link ? link.getAttribute("href") || "" : "");
      setValue("param4", link ? link.getAttribute("id") || "" : "");
      setValue("param1", link ? "true" : "false");
    },
    surroundWith: editing(() => {
      const range = articleRange();
      const tag = params(1);
      if (!range || range.collapsed || !/^[A-Za-z][A-Za-z0-9]*$/.test(tag)) return;
      const element = document.createElement(tag);
      for (let i = 2; i <= 5; ++i) {
        const assignment = params(i);
        if (!assignment) break;
        const at = assignment.indexOf("=");
        if (at > 0) element.setAttribute(assignment.slice(0, at), assignment.slice(at + 1));
      }
      element.appendChild(range.extractContents());
      range.insertNode(element);
      const selection = window.getSelection();
      selection.removeAllRanges();
      const around = document.createRange();
      around.selectNodeContents(element);
      selection.addRange(around);
      changed();
    }),
    setTagAttr: editing(() => {
      const element = enclosing(params(1));
      if (!element) return;
      const name = params(2), v = params(3);
      if (!name) return;
      if (history) {
        history.continueWith("attributes", element);
        history.leaveOpen("attributes", element);
      }
      if (v) element.setAttribute(name, v);
      else element.removeAttribute(name);
      changed();
    }),
    unlink: editing(() => {
      const link = enclosing("a");
      if (link) {
        const parent = link.parentNode;
        while (link.firstChild) parent.insertBefore(link.firstChild, link);
        parent.removeChild(link);
        changed();
      } else if (articleRange()) {
        document.execCommand("unlink");
        changed();
      }
    }),
    getImgSrc() {
      const img = selectedImage();
      const size = img ? (img.style.width || img.getAttribute("width") || "") + "," +
                             (img.style.height || img.getAttribute("height") || "") : "";
      setValue("param2", img ? img.getAttribute("align") || "" : "");
      setValue("param3", size === "," ? "" : size);
      setValue("param4", img ? img.getAttribute("alt") || "" : "");
      setValue("param5", img ? img.getAttribute("class") || "" : "");
      setValue("param1", img ? img.getAttribute("src") || "" : "");
    },
    setAttr: editing(() => {
      const img = selectedImage();
      const name = params(1);
      if (!img || !name) return;
      if (history) {
        history.continueWith("attributes", img);
        history.leaveOpen("attributes", img);
      }
      img.setAttribute(name, params(2));
      changed();
    }),
    getSelectedHtml() {
      const range = articleRange();
      const holder = byId("_selection_");
      if (!range || range.collapsed || !holder) {
        setValue("param1", "0");
        return;
      }
      holder.innerHTML = "";
      holder.appendChild(range.cloneContents());
      setValue("param1", "1");
    },
    // What the program puts in the selection's place next ("insertHTML")
    // is one step with the deletion.
    deleteSelectedHtml: editing(() => {
      const range = articleRange();
      if (!range || range.collapsed) return;
      if (history) history.leaveOpen("replaceSelection");
      document.execCommand("delete");
      changed();
    }),
  });

  const a = article();
  if (a) {
    a.addEventListener("copy", onCopy);
    a.addEventListener("cut", onCopy);
    a.addEventListener("click", onClick);
  }
})();
