// The release check of the update test's program, trusting the test key of tests/web
// (release-test-key.pem; never a real release key) instead of the project's.
#define ORVISK_RELEASE_KEY "bwgPARfMeqo3fgHHEhsPT1/O88h6Lp76lxG1NGmUjJA="
#define ORVISK_BLOB_SUFFIX ".public.blob.brelvo-storage.app"
#include "web/release.cpp"
