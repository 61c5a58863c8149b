# The operator's part of README.md, for the installed documentation: the
# title and introduction, then every section from "Using it on a host" up to
# the building of the Windows version; nothing about building or developing.
/^## Quick start/ { intro_done = 1 }
/^## Using it on a host/ { operating = 1 }
/^## Windows/ { operating = 0 }
(!intro_done || operating) { print }
