#!/usr/bin/env bash
# Builds the game's page and serves it on this machine only:
#   scripts/serve_web.sh [PORT]      (default 8080; open http://127.0.0.1:PORT/)
set -euo pipefail
cd "$(dirname "$0")/.."
port="${1:-8080}"
bash scripts/build_web.sh
dir="${TRADESFOLK_WEB_BUILD:-build/web}/web"
echo "serve_web: http://127.0.0.1:$port/ (Ctrl-C stops it)"
# With the two headers that make the page cross-origin isolated, so that it runs its threads variant.
exec python3 - "$port" "$dir" <<'EOF'
import functools, http.server, sys
class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map, **{".wasm": "application/wasm"})
    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        super().end_headers()
handler = functools.partial(Handler, directory=sys.argv[2])
http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), handler).serve_forever()
EOF
