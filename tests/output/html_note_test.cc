// HTML notes: what of their markup a page keeps.
#include "html_note.h"

#include <gtest/gtest.h>

namespace treeweft::testing {
namespace {

TEST(HtmlNote, KeepsTheAllowedMarkupAndTheTextOfTheRest) {
  struct {
    const char* markup;
    const char* kept;
  } const cases[] = {
      {"<p>Born at <b>home</b>, <i>not</i> in <u>town</u>.</p>",
       "<p>Born at <b>home</b>, <i>not</i> in <u>town</u>.</p>"},
      {"<P CLASS=\"x\" style=\"color:red\">Loud</P>", "<p>Loud</p>"},  // any case, no attributes
      {"a<br>b<br/>c<BR />d</br>", "a<br>b<br>c<br>d"},
      {"<ul><li>one<li>two</ul>", "<ul><li>one<li>two</li></li></ul>"},
      {"<ol><li><em>x</em> <strong>y</strong> <s>z</s> H<sub>2</sub>O e<sup>x</sup></li></ol>",
       "<ol><li><em>x</em> <strong>y</strong> <s>z</s> H<sub>2</sub>O e<sup>x</sup></li></ol>"},
      // Elements not allowed go, their text stays.
      {"<div><span class=\"a\">kept</span> <font color=red>text</font></div>", "kept text"},
      {"<table><tr><td>cell</td></tr></table>", "cell"},
      // Scripts and styles go with their text; comments go.
      {"a<script>alert('x')</script>b", "ab"},
      {"a<SCRIPT type=\"text/javascript\">x<b>y</b></SCRIPT>b", "ab"},
      {"a<style>p { color: red }</style>b<!-- hidden <b>bold</b> -->c", "abc"},
      {"a<script>never closed", "a"},
      // Links only to http and https, with no other attribute.
      {"<a href=\"https://example.com/a?b=1&amp;c=2\" onclick=\"x()\">site</a>",
       "<a href=\"https://example.com/a?b=1&amp;c=2\">site</a>"},
      {"<a href='HTTP://example.com'>x</a>", "<a href=\"HTTP://example.com\">x</a>"},
      {"<a href=\"javascript:alert(1)\">x</a>", "<a>x</a>"},
      {"<a href=\"ftp://example.com\">x</a>", "<a>x</a>"},
      {"<a href=\"http://e.com/\"\" onmouseover=\"x\">x</a>", "<a href=\"http://e.com/\">x</a>"},
      {"<img src=x onerror=alert(1)>after", "after"},
      // Entities decoded once, then the text escaped again.
      {"Smith &amp; Sons", "Smith &amp; Sons"},
      {"&lt;b&gt;not bold&lt;/b&gt;", "&lt;b&gt;not bold&lt;/b&gt;"},
      {"caf&#233; &#xE9;t&eacute; &nbsp;x", "café ét&amp;eacute; \u00a0x"},  // one not known
      {"&#0; &#x1F600; &#99999999;", "\ufffd \U0001F600 &amp;#99999999;"},
      {"5 < 6 & 7 > 2 \"q\"", "5 &lt; 6 &amp; 7 &gt; 2 &quot;q&quot;"},
      // Closing tags that close nothing go; what is open is closed.
      {"</b>text</p>", "text"},
      {"<b><i>both</b> after", "<b><i>both</i></b> after"},
      {"<p>open", "<p>open</p>"},
      {"a < b", "a &lt; b"},
      {"a <3 b>", "a &lt;3 b&gt;"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(allowed_html(c.markup), c.kept) << c.markup;
}

}  // namespace
}  // namespace treeweft::testing
