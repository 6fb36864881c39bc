// Compiled by the layer checks with one layer's view of the source tree: it must
// build when LAYER_HEADER is a header that layer may include, and fail when it is
// one the layer may not see.
#include LAYER_HEADER

int main() {
    return 0;
}
