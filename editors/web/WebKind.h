#pragma once

// The three kinds of web file the IDE edits, each in a view of its own
// built on one design: style sheets, scripts, and pages (PHP or HTML).

enum class WebKind { Css, JavaScript, Php };
