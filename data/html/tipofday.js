// The tip of the day page. Each request for a tip changes a setting (the
// next tip, or whether tips show at start-up), and the server does that only
// for requests that carry the page's token, which a followed link cannot
// send: the page's links ask for their page with the token and show it here.

function tipToken() {
  var meta = document.querySelector('meta[name="quenvel-token"]');
  return meta ? meta.content : "";
}

// Shows the tip page `html` in place of this one.
function showTipPage(html) {
  var next = new DOMParser().parseFromString(html, "text/html");
  if (!next.body || !next.querySelector("p.tip")) return;
  document.title = next.title;
  document.body.replaceWith(document.adoptNode(next.body));
}

document.addEventListener("click", function (event) {
  var link = event.target.closest ? event.target.closest("p.links a[href]") : null;
  if (!link) return;
  event.preventDefault();
  fetch(link.getAttribute("href"), { headers: { "X-Quenvel-Token": tipToken() } })
    .then(function (answer) { return answer.text(); })
    .then(showTipPage)
    .catch(function () {});
});
