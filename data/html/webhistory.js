// The web history page. A page of the local server may not navigate to a
// "file:" address, so such rows (class "linktofile") ask the program to open
// the file instead, through its "/open/" request.

// The "/open/" request for a file link: the path taken literally between
// "%3c" and "%3e", the page's document serial as "dbid".
function openRequestFor(href, dbid) {
  var path = href.replace(/^file:\/\//, "");
  return "/open/%3c" + path + "%3e?dbid=" + encodeURIComponent(dbid);
}

// Called with the clicked anchor of a "file:" row.
function linktofile(anchor) {
  var field = document.querySelector("input[name=dbid]");
  var request = new XMLHttpRequest();
  var token = document.querySelector('meta[name="quenvel-token"]');
  request.open("GET", openRequestFor(anchor.getAttribute("href"), field ? field.value : "0"));
  // The server opens things only for requests that carry the page's token.
  request.setRequestHeader("X-Quenvel-Token", token ? token.content : "");
  request.send();
  return false;
}

document.addEventListener("DOMContentLoaded", function () {
  var links = document.querySelectorAll("a.linktofile");
  for (var k = 0; k < links.length; k++) {
    links[k].addEventListener("click", function (event) {
      event.preventDefault();
      linktofile(this);
    });
  }
});

if (typeof module !== "undefined") module.exports = { openRequestFor: openRequestFor };
