#!/bin/sh
# tools/prereqs against stand-ins for dpkg-query, id, sudo and apt-get: what
# it installs, through what, and what it says when it may not; a machine
# without dpkg. Each case runs the script on a PATH of the stand-ins and
# the few real tools it uses. The script is the real one with a build list
# of three commands, so that the cases test the mechanism, not the list.
set -u
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
prereqs=$dir/prereqs
sed 's/^build=.*/build="g++ cmake make"/' "$(cd "$(dirname "$0")/../.." && pwd)/tools/prereqs" > "$prereqs"
chmod +x "$prereqs"
failed=0

stub() {  # NAME BODY: a stand-in command in $dir/bin
    printf '#!/bin/sh\n%s\n' "$2" > "$dir/bin/$1"
    chmod +x "$dir/bin/$1"
}

# CASE: name; UID: what id -u says; DPKG: yes, or no for none; SUDO: yes
# (works without a password), no (asks one) or none; HAVE: the packages
# installed; then the expected status, standard error and apt-get calls.
check() {
    name=$1 uid=$2 dpkg=$3 sudo=$4 have=$5 want_rc=$6 want_err=$7 want_calls=$8
    rm -rf "${dir:?}/bin" && mkdir "$dir/bin" && : > "$dir/calls"
    for t in sh sort awk grep tr sed; do ln -s "$(command -v $t)" "$dir/bin/$t"; done
    stub true "exit 0"
    stub id "echo $uid"
    # With no dpkg the commands stand for the packages.
    for p in $have; do [ "$dpkg" = no ] && stub "$p" true; done
    [ "$dpkg" = yes ] && stub dpkg-query "shift 2; for p; do case ' $have ' in *\" \$p \"*) echo \"ii  \$p\";; *) echo \"un  \$p\";; esac; done"
    [ "$dpkg" = yes ] && stub apt-get "echo \"apt-get \$*\" >> $dir/calls"
    [ "$dpkg" = yes ] && stub env "shift; exec \"\$@\""
    case $sudo in
        yes) stub sudo "shift; [ \"\$1\" = true ] || echo sudo >> $dir/calls; exec \"\$@\"" ;;
        no) stub sudo "exit 1" ;;
    esac
    err=$(PATH="$dir/bin" "$prereqs" build 2>&1 >/dev/null)
    rc=$?
    calls=$(tr '\n' ';' < "$dir/calls")
    if [ "$rc" != "$want_rc" ] || [ "$err" != "$want_err" ] || [ "$calls" != "$want_calls" ]; then
        printf 'FAIL %s\n  status %s, wanted %s\n  said   [%s]\n  wanted [%s]\n  calls  [%s]\n  wanted [%s]\n' \
            "$name" "$rc" "$want_rc" "$err" "$want_err" "$calls" "$want_calls"
        failed=1
    fi
}

install="apt-get update -q;apt-get install -y -q --no-install-recommends"
check "all there" 1000 yes none "g++ cmake make" 0 "" ""
check "missing, root" 0 yes none "make" 0 "Installing: cmake g++" "$install cmake g++;"
check "missing, sudo" 1000 yes yes "g++ make" 0 "Installing: cmake" "sudo;apt-get update -q;sudo;apt-get install -y -q --no-install-recommends cmake;"
check "missing, sudo asks a password" 1000 yes no "g++ make" 1 \
    "Not installed: cmake; as root, run: apt-get install cmake" ""
check "missing, no sudo" 1000 yes none "" 1 \
    "Not installed: cmake g++ make; as root, run: apt-get install cmake g++ make" ""
check "no dpkg, all there" 1000 no none "g++ cmake make" 0 "" ""
check "no dpkg, missing" 0 no none "make" 1 \
    "Not found: g++ cmake (Debian's names); install them with this system's package manager." ""

unknown=$("$prereqs" nonsense 2>&1)
rc=$?
if [ "$rc" != 2 ] || [ "$unknown" != "tools/prereqs: no group 'nonsense' (build, test, bench)" ]; then
    echo "FAIL unknown group: status $rc, said [$unknown]"
    failed=1
fi

[ "$failed" = 0 ] && echo "tools/prereqs: every case as expected"
exit "$failed"
