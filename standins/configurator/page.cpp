/*
 * Builds the configurator's HTML pages. ReadDuctRequest turns the query (first value per key, from
 * PageQueryOf) into either a duct or a problem text. RenderPage then lists the catalogue silencers
 * that fit that duct, sorted by length, below a box showing the session's current choice. Each row
 * has a form posting to /vexor/choose. The embedded script catches that post, asks for JSON, and
 * updates the choice box and row highlighting in place through the row- and desc- ids written by
 * SilencerRow. RenderChoicePage answers the same post when it comes without the script.
 */
#include "configurator/page.h"

#include <algorithm>
#include <set>
#include <vector>

#include "configurator/session_store.h"
#include "configurator/text_codec.h"

namespace configurator {
namespace {

// Inlined into every page by Head. The class names styled here (main, desc, chosen, outside, none,
// warn) must match those written by SilencerRow and RenderPage and toggled by kScript.
const char kStyle[] = R"CSS(
body { font-family: "DejaVu Sans", Arial, sans-serif; margin: 0; color: #1d2733; background: #f3f5f7; font-size: 13px; }
header { background: #1f4e79; color: #fff; padding: 8px 12px; }
header h1 { margin: 0; font-size: 17px; font-weight: 600; }
header p { margin: 1px 0 0; font-size: 12px; opacity: .85; }
main { padding: 8px 10px; }
.box { background: #fff; border: 1px solid #d5dce3; border-radius: 4px; padding: 8px 10px; margin-bottom: 8px; }
.duct b { font-size: 14px; }
.problem { border-color: #c0392b; background: #fdf0ee; }
.problem h2 { color: #c0392b; margin-top: 0; font-size: 15px; }
.scroll { overflow-x: auto; }
table { border-collapse: collapse; width: 100%; background: #fff; font-size: 12px; }
th, td { border: 1px solid #d5dce3; padding: 3px 4px; text-align: right; }
th { background: #e8edf2; font-weight: 600; }
td.text, th.text { text-align: left; }
td.text b { white-space: nowrap; }
tr.desc td { border-top: 0; color: #4a5866; font-size: 11px; padding-top: 0; }
tr.main td { border-bottom: 0; }
form.choose { display: inline; margin-left: 4px; }
tr.outside td { color: #8a96a3; }
tr.chosen td { background: #e6f2e6; }
.warn { color: #b9770e; font-size: 11px; }
button { background: #1f4e79; color: #fff; border: 0; border-radius: 3px; padding: 2px 8px; cursor: pointer; font-size: 12px; }
button:hover { background: #2d6aa3; }
#choice { border-color: #2e7d32; display: flex; align-items: center; gap: 10px; }
#choice.none { border-color: #d5dce3; }
#choice .hint { font-weight: 600; color: #2e7d32; display: block; margin-top: 2px; }
#choice .sketch:empty { display: none; }
.bands th { min-width: 22px; font-weight: 500; }
)CSS";

// Reads the fields ok, message, id, productCode, description and sketch of the JSON that the
// server's Choose handler writes, so both must change together. On a refusal only the text
// changes. On success the box loses its "none" class, the sketch SVG is inserted as markup, and
// the chosen class moves to both rows of the new product.
const char kScript[] = R"JS(
document.querySelectorAll('form.choose').forEach(function (form) {
  form.addEventListener('submit', function (event) {
    event.preventDefault();
    var body = new URLSearchParams(new FormData(form));
    fetch(form.action, { method: 'POST', body: body, headers: { 'Accept': 'application/json' } })
      .then(function (r) { return r.json(); })
      .then(function (answer) {
        var box = document.getElementById('choice');
        if (!answer.ok) { box.querySelector('.text').textContent = answer.message; return; }
        box.className = 'box';
        box.querySelector('.sketch').innerHTML = answer.sketch || '';
        box.querySelector('.text').textContent =
          'Chosen: ' + answer.productCode + ' \u2013 ' + answer.description + '.';
        box.querySelector('.hint').textContent =
          'Press Export in the product browser to take it into your Vexor project.';
        document.querySelectorAll('tr.chosen').forEach(function (r) { r.classList.remove('chosen'); });
        ['row-', 'desc-'].forEach(function (prefix) {
          var row = document.getElementById(prefix + answer.id);
          if (row) row.classList.add('chosen');
        });
      })
      .catch(function () {
        document.getElementById('choice').querySelector('.text').textContent =
          'The configurator did not answer; please try again.';
      });
  });
});
)JS";

// One label per attenuation value. The header's colspan of 8 and the eight cells per row in
// SilencerRow must match this count.
const char* const kBandNames[] = {"63", "125", "250", "500", "1k", "2k", "4k", "8k"};

// Tells an absent key apart from one given with an empty value through *present; an absent key
// returns an empty text.
std::string Param(const PageQuery& q, const char* key, bool* present) {
  auto it = q.params.find(key);
  *present = it != q.params.end();
  return *present ? it->second : std::string();
}

// Sizes and airflow are shown with at most one decimal. For example, diameter 315 with airflow
// 150.5 gives "Round duct … 315 mm, airflow 150.5 l/s". Without an airflow the text says so
// instead.
std::string DuctText(const Duct& d) {
  std::string text = d.shape == kShapeRound
                         ? "Round duct \xC3\x98 " + FormatNumber(d.diameter, 1) + " mm"
                         : "Rectangular duct " + FormatNumber(d.width, 1) + " \xC3\x97 " + FormatNumber(d.height, 1) + " mm";
  text += d.airflow ? ", airflow " + FormatNumber(*d.airflow, 1) + " l/s" : ", airflow not given";
  return text;
}

// Escapes the title; every page starts here and must end with kFoot to close main, body and html.
std::string Head(const std::string& title) {
  return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
         "<title>" + EscapeHtml(title) + "</title><style>" + kStyle + "</style></head><body>"
         "<header><h1>Brondel silencer configurator</h1><p>Duct silencers for Vexor projects</p></header><main>";
}

const char kFoot[] = "</main></body></html>\n";

// The set removes duplicate sizes and sorts them. For round silencers the second value is fixed at
// 0, so diameters 315, 200, 315 give "200, 315 mm". Rectangular sizes sort by width, then height.
// No silencer of that shape gives "none".
std::string AvailableSizes(const Catalogue& catalogue, int shape) {
  std::set<std::pair<double, double>> sizes;
  for (const Silencer& s : catalogue.silencers)
    if (s.shape == shape) sizes.insert({s.d1, shape == kShapeRound ? 0 : s.d2});
  std::string text;
  for (const auto& [a, b] : sizes) {
    if (!text.empty()) text += ", ";
    text += FormatNumber(a, 1);
    if (shape != kShapeRound) text += "\xC3\x97" + FormatNumber(b, 1);
  }
  return text.empty() ? "none" : text + " mm";
}

// Needs request.duct to be set. Without an airflow every row counts as in range and is not greyed.
// With qvMin 100, qvMax 300 and airflow 350, both rows get the class outside and the pressure-drop
// cell shows a warning.
std::string SilencerRow(const Silencer& s, const DuctRequest& request, bool chosen) {
  const Duct& duct = *request.duct;
  const bool inRange = !duct.airflow || (*duct.airflow >= s.qvMin && *duct.airflow <= s.qvMax);
  const std::string rowClass = std::string(chosen ? " chosen" : "") + (inRange ? "" : " outside");
  // Two rows per silencer: the figures, then the description across the whole table, so that the table fits
  // the product browser's area without a horizontal scroll bar.
  std::string row = "<tr id=\"row-" + EscapeHtml(s.id) + "\" class=\"main" + rowClass + "\">";
  row += "<td class=\"text\"><b>" + EscapeHtml(s.productCode) + "</b>"
         "<form class=\"choose\" method=\"post\" action=\"/vexor/choose\">"
         "<input type=\"hidden\" name=\"vxsid\" value=\"" + EscapeHtml(request.vxsid) + "\">"
         "<input type=\"hidden\" name=\"id\" value=\"" + EscapeHtml(s.id) + "\">"
         "<button type=\"submit\">Choose</button></form></td>";
  // A silencer without a length shows a dash instead of a number.
  row += "<td>" + (s.lengthMm ? FormatNumber(*s.lengthMm, 0) : std::string("\xE2\x80\x93")) + "</td>";
  row += "<td>" + FormatNumber(s.qvMin, 1) + "\xE2\x80\x93" + FormatNumber(s.qvMax, 1) + "</td>";
  row += "<td>";
  if (duct.airflow) {
    row += FormatNumber(PressureDropAt(s, *duct.airflow), 1);
    if (!inRange) row += "<br><span class=\"warn\">outside range</span>";
  } else {
    row += "\xE2\x80\x93";
  }
  row += "</td>";
  // Without attenuation data all eight band cells show a dash, so the columns stay aligned.
  for (int i = 0; i < 8; ++i)
    row += "<td>" + (s.attenuation ? std::to_string((*s.attenuation)[i]) : std::string("\xE2\x80\x93")) + "</td>";
  // colspan 12 covers the four figure columns (product, length, airflow, pressure drop) plus the
  // eight bands.
  row += "</tr>\n<tr id=\"desc-" + EscapeHtml(s.id) + "\" class=\"desc" + rowClass + "\"><td class=\"text\" colspan=\"12\">" +
         EscapeHtml(s.description) + "</td></tr>\n";
  return row;
}

}  // namespace

// The geometry is fixed at 150 by 70 whatever the real size. Only the two labels change, and round
// silencers get rounded corners. The same markup is returned to the page's script inside the JSON
// answer to a choice.
std::string DimensionSketch(const Silencer& s) {
  // A side view: the silencer's casing between two duct stubs, with its size and length.
  const bool round = s.shape == kShapeRound;
  const std::string size = round ? "\xC3\x98 " + FormatNumber(s.d1, 1) : FormatNumber(s.d1, 1) + " \xC3\x97 " + FormatNumber(s.d2, 1);
  const std::string length = s.lengthMm ? "L " + FormatNumber(*s.lengthMm, 0) : std::string("L \xE2\x80\x93");
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"150\" height=\"70\" viewBox=\"0 0 150 70\" role=\"img\" "
         "aria-label=\"Dimension sketch\"><g fill=\"none\" stroke=\"#1f4e79\" stroke-width=\"1.5\">"
         "<rect x=\"4\" y=\"22\" width=\"22\" height=\"20\"/><rect x=\"124\" y=\"22\" width=\"22\" height=\"20\"/>" +
         std::string(round ? "<rect x=\"26\" y=\"12\" width=\"98\" height=\"40\" rx=\"8\" fill=\"#dbe7f3\"/>"
                           : "<rect x=\"26\" y=\"12\" width=\"98\" height=\"40\" fill=\"#dbe7f3\"/>") +
         "<path d=\"M26 60 H124 M26 56 V64 M124 56 V64\" stroke-width=\"1\"/></g>"
         "<text x=\"75\" y=\"36\" font-size=\"11\" text-anchor=\"middle\" fill=\"#1d2733\">" + EscapeHtml(size) + "</text>"
         "<text x=\"75\" y=\"69\" font-size=\"9\" text-anchor=\"middle\" fill=\"#1d2733\">" + EscapeHtml(length) + "</text>"
         "</svg>";
}

// A multimap keeps equal keys in insertion order, and emplace does not replace an existing key. So
// for "?id=a&id=b" the query keeps "a".
PageQuery PageQueryOf(const std::multimap<std::string, std::string>& params) {
  PageQuery q;
  for (const auto& [key, value] : params) q.params.emplace(key, value);  // keeps the first value
  return q;
}

// Checks run in a fixed order and stop at the first problem; duct is set only when every check
// passes. A valid vxsid is kept even when a later duct check fails, so the server still applies
// that session's faults to the problem page.
DuctRequest ReadDuctRequest(const PageQuery& query) {
  DuctRequest r;
  bool has = false;
  std::string action = Param(query, "action", &has);
  if (!has || action.empty()) {
    r.problem = "The address does not say what to do: it needs action=ljudprog.";
    return r;
  }
  if (action != kPageAction) {
    r.problem = "The configurator does not know the action \"" + action + "\".";
    return r;
  }
  r.vxsid = Param(query, "vxsid", &has);
  if (!has || r.vxsid.empty()) {
    r.problem = "The address has no session identifier (vxsid), so a choice could not be exported.";
    return r;
  }
  if (!IsValidSessionId(r.vxsid)) {
    r.problem = "The session identifier \"" + r.vxsid + "\" is not valid: use letters, digits, - and _ (at most 64).";
    // Cleared so an invalid identifier is never passed on to the session store.
    r.vxsid.clear();
    return r;
  }
  bool hasDiameter, hasWidth, hasHeight, hasAirflow;
  std::string diameter = Param(query, "diameter", &hasDiameter);
  std::string width = Param(query, "width", &hasWidth);
  std::string height = Param(query, "height", &hasHeight);
  std::string airflow = Param(query, "airflow", &hasAirflow);
  // Keeps only the first problem text. It rejects anything ParsePositiveDecimal refuses and
  // anything above 100000, so "200000" fails. Width and height are both parsed before the check,
  // so when both are bad only the width is named.
  auto number = [&r](const std::string& text, const char* what) -> std::optional<double> {
    auto v = ParsePositiveDecimal(text);
    if (!v || *v > 100000) {
      if (r.problem.empty()) r.problem = std::string("The ") + what + " \"" + text + "\" is not a positive number.";
      return std::nullopt;
    }
    return v;
  };
  Duct d;
  // Mixing the two shapes is refused before any value is parsed.
  if (hasDiameter && (hasWidth || hasHeight)) {
    r.problem = "Give either a diameter or a width and a height, not both.";
    return r;
  }
  if (hasDiameter) {
    d.shape = kShapeRound;
    auto v = number(diameter, "diameter");
    if (!v) return r;
    d.diameter = *v;
  } else if (hasWidth && hasHeight) {
    d.shape = kShapeRectangular;
    auto w = number(width, "width");
    auto h = number(height, "height");
    if (!w || !h) return r;
    d.width = *w;
    d.height = *h;
  } else if (hasWidth || hasHeight) {
    r.problem = "A rectangular duct needs both a width and a height.";
    return r;
  } else {
    r.problem = "The address gives no duct size: it needs a diameter, or a width and a height (mm).";
    return r;
  }
  // The airflow is optional; without it the rows show dashes for the pressure drop and nothing is
  // marked outside range.
  if (hasAirflow) {
    auto v = number(airflow, "airflow");
    if (!v) return r;
    d.airflow = *v;
  }
  r.duct = d;
  return r;
}

// Without a duct, only the problem page is returned. stable_sort keeps catalogue order among equal
// lengths, and a missing length sorts as 0, before all others. A chosen id missing from the
// catalogue counts as no choice. A choice that does not fit this duct still appears in the box,
// but no row is highlighted.
std::string RenderPage(const Catalogue& catalogue, const DuctRequest& request,
                       const std::optional<std::string>& chosenId) {
  if (!request.duct) {
    return Head("Configurator: cannot show silencers") + "<div class=\"box problem\"><h2>Cannot show silencers</h2><p>" +
           EscapeHtml(request.problem) +
           "</p><p>Start the configurator from the Vexor silencer command, which gives the duct and the session.</p></div>" +
           kFoot;
  }
  const Duct& duct = *request.duct;
  std::vector<const Silencer*> fitting;
  for (const Silencer& s : catalogue.silencers)
    if (Fits(s, duct)) fitting.push_back(&s);
  std::stable_sort(fitting.begin(), fitting.end(), [](const Silencer* a, const Silencer* b) {
    return a->lengthMm.value_or(0) < b->lengthMm.value_or(0);
  });
  const Silencer* chosen = chosenId ? catalogue.Find(*chosenId) : nullptr;

  std::string page = Head("Silencers for " + DuctText(duct));
  page += "<div class=\"box duct\"><b>" + EscapeHtml(DuctText(duct)) + "</b></div>";
  // The choice box and its sketch, text and hint spans are always written, even empty, because
  // kScript fills them after a choice.
  page += "<div id=\"choice\" class=\"box" + std::string(chosen ? "" : " none") + "\"><span class=\"sketch\">" +
          (chosen ? DimensionSketch(*chosen) : std::string()) + "</span><div><span class=\"text\">";
  page += chosen ? "Chosen: " + EscapeHtml(chosen->productCode) + " \xE2\x80\x93 " + EscapeHtml(chosen->description) + "."
                 : std::string("No silencer chosen yet: choose one below.");
  page += "</span> <span class=\"hint\">";
  if (chosen) page += "Press Export in the product browser to take it into your Vexor project.";
  page += "</span></div></div>";

  // With nothing fitting, the page lists the sizes on offer for this shape and has no table or
  // script.
  if (fitting.empty()) {
    page += "<div class=\"box problem\"><h2>No silencer fits this duct</h2><p>The catalogue has " +
            std::string(duct.shape == kShapeRound ? "round" : "rectangular") + " silencers for " +
            EscapeHtml(AvailableSizes(catalogue, duct.shape)) + ".</p></div>";
    return page + kFoot;
  }
  page += "<div class=\"scroll\"><table><thead><tr><th class=\"text\" rowspan=\"2\">Product</th>"
          "<th rowspan=\"2\">Length<br>mm</th><th rowspan=\"2\">Airflow<br>l/s</th>"
          "<th rowspan=\"2\">\xCE\x94p<br>Pa</th><th colspan=\"8\">Attenuation, dB, per octave band (Hz)</th>"
          "</tr><tr class=\"bands\">";
  for (const char* band : kBandNames) page += std::string("<th>") + band + "</th>";
  page += "</tr></thead><tbody>\n";
  for (const Silencer* s : fitting) page += SilencerRow(*s, request, s == chosen);
  page += "</tbody></table></div>";
  // The script comes after the table so that its forms already exist when querySelectorAll runs.
  page += std::string("<script>") + kScript + "</script>";
  return page + kFoot;
}

// With a null chosen the problem text is shown, escaped. This page carries no script, since it
// answers a plain form post.
std::string RenderChoicePage(const Silencer* chosen, const std::string& problem) {
  std::string page = Head("Configurator: choice");
  if (chosen) {
    page += "<div id=\"choice\" class=\"box\"><span class=\"sketch\">" + DimensionSketch(*chosen) +
            "</span><span class=\"text\">Chosen: " + EscapeHtml(chosen->productCode) +
            " \xE2\x80\x93 " + EscapeHtml(chosen->description) +
            ".</span> <span class=\"hint\">Press Export in the product browser to take it into your Vexor project.</span></div>";
  } else {
    page += "<div class=\"box problem\"><h2>Nothing was chosen</h2><p>" + EscapeHtml(problem) + "</p></div>";
  }
  return page + kFoot;
}

}  // namespace configurator
