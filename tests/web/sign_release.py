#!/usr/bin/env python3
# Writes release_sigs.inc: signatures by the TEST key release-test-key.pem (made with
# `openssl genpkey -algorithm ed25519`; never a real release key) over the messages the release
# tests sign. Run after changing the list: python3 tests/web/sign_release.py
import base64, os
from cryptography.hazmat.primitives import serialization

here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "release-test-key.pem"), "rb") as f:
    key = serialization.load_pem_private_key(f.read(), password=None)

SHA = "3b7e0c2a9f41d85e6c0b7a2d19f4e8c5a1b3d7f9e2c4a6b8d0f1e3c5a7b9d2f4"
URL = "https://dl7.public.blob.brelvo-storage.app/releases/BrelvoDesktopOverlay-Setup-v0.9.1.exe"
messages = [
    f"v0.9.1|{SHA}|123456|{URL}",
    f"v0.9.10|{SHA}|123456|{URL}",
    f"v0.9|{SHA}|123456|{URL}",
    f"0.9.1|{SHA}|123456|{URL}",
    f"v0.9.1|{SHA}|0|{URL}",
    f"v0.9.1|{SHA[:63]}|123456|{URL}",
    f"v0.9.1|{SHA}|123456|http://dl7.public.blob.brelvo-storage.app/r.exe",
    f"v0.9.1|{SHA}|123456|https://downloads.example.org/releases/BrelvoDesktopOverlay-Setup.exe",
    f"v0.9.1|{SHA}|123456|https://evil.example.org/dl7.public.blob.brelvo-storage.app/r.exe",
    f"v0.9.1|{SHA}|123456|https://dl7.public.blob.brelvo-storage.app@evil.example.org/r.exe",
    f"v0.9.1|{SHA}|123456|https://evil.example.org@dl7.public.blob.brelvo-storage.app/r.exe",
    f"v0.9.1|{SHA}|123456|https://dl7.public.blob.brelvo-storage.app:8443/r.exe",
    f"v0.9.1|{SHA}|123456|https://public.blob.brelvo-storage.app/r.exe",
    f"v0.9.1|{SHA}|123456|https://dl7public.blob.brelvo-storage.app/r.exe",
    "other bytes than a release",
]
# The update tests serve "installer <tag>" from the fake blob storage under this address.
import hashlib
for tag in ["v0.9.0", "v0.9.2"]:
    body = f"installer {tag}".encode()
    url = f"https://dl7.public.blob.brelvo-storage.app/blob/BrelvoDesktopOverlay-Setup-{tag}.exe"
    messages.append(f"{tag}|{hashlib.sha256(body).hexdigest()}|{len(body)}|{url}")

with open(os.path.join(here, "release_sigs.inc"), "w") as out:
    out.write("// Made by sign_release.py with the test key; do not edit.\n")
    for m in messages:
        sig = base64.urlsafe_b64encode(key.sign(m.encode())).decode().rstrip("=")
        out.write('{"%s", "%s"},\n' % (m, sig))
    raw = key.public_key().public_bytes(serialization.Encoding.Raw, serialization.PublicFormat.Raw)
    out.write('#define RELEASE_TEST_KEY "%s"\n' % base64.b64encode(raw).decode())
