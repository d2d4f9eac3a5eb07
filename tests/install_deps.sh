#!/bin/sh
# scripts/install-deps.sh against a package system of the test's own: a
# package whose triggers are still to run counts as installed, a missing
# one is installed once another install has let go of the package lists,
# and any other failure of apt-get fails the script.
# Usage: install_deps.sh INSTALL-DEPS
set -eu
install_deps=$(readlink -f "$1")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"

# The stand-ins: dpkg-query answers a package's state from states.txt
# ("package state" lines; a package not there is installed) and, asked for
# every package, the lines of provides.txt ("state provided-names"); apt-get
# logs its calls to calls.txt and fails "update" as update.txt says, one
# line a call.
mkdir bin
cat >bin/dpkg-query <<'EOF'
#!/bin/sh
for package; do :; done
case "$package" in -*) exec cat provides.txt ;; esac
state=$(sed -n "s/^$package //p" states.txt)
case "$*" in
  *'${Status}'*) echo "install ok ${state:-installed}" ;;
  *) echo "${state:-installed}" ;;
esac
EOF
cat >bin/apt-get <<'EOF'
#!/bin/sh
echo "$*" >>calls.txt
case " $* " in
  *" update "*)
    answer=$(head -1 update.txt)
    sed -i 1d update.txt
    [ -z "$answer" ] || { echo "$answer" >&2; exit 100; } ;;
esac
EOF
cat >bin/dpkg <<'EOF'
#!/bin/sh
[ "$1" != --print-foreign-architectures ] || echo i386
EOF
cat >bin/locale <<'EOF'
#!/bin/sh
printf 'C.utf8\nen_US.utf8\nru_RU.utf8\n'
EOF
printf '#!/bin/sh\nexec "$@"\n' >bin/sudo
printf '#!/bin/sh\necho "sleep $*" >>calls.txt\n' >bin/sleep
chmod +x bin/*
PATH=$dir/bin:$PATH
export PATH

fail() {
  echo "install_deps: $1"
  [ ! -f calls.txt ] || sed 's/^/  apt-get /' calls.txt
  [ ! -f output.txt ] || cat output.txt
  exit 1
}

# Configured, some with triggers pending or awaited, or provided by another
# package: nothing to install.
printf 'cmake triggers-pending\nwine32 triggers-awaited\nnpm not-installed\n' >states.txt
printf 'installed nodejs-dev, npm (= 9.2), libnode\n' >provides.txt
: >update.txt
rm -f calls.txt
bash "$install_deps" linux win32 occt report fleet >output.txt 2>&1 ||
  fail "installed packages failed"
[ ! -f calls.txt ] || fail "apt-get ran though every package is installed"

# One package missing while another install holds the lists: the update is
# tried again until it gets them, and the install waits for dpkg's lock.
# A package that is not installed provides nothing.
printf 'cmake not-installed\n' >states.txt
printf 'not-installed cmake\n' >provides.txt
locked="E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)"
printf '%s\n%s\n\n' "$locked" "$locked" >update.txt
rm -f calls.txt
bash "$install_deps" linux win32 occt report >output.txt 2>&1 || fail "a held lock failed the install"
grep -q "waiting for another install to finish" output.txt || fail "the wait is not said"
[ "$(grep -c ' update ' calls.txt)" -eq 3 ] || fail "the update was not tried until the lock was free"
[ "$(grep -c '^sleep ' calls.txt)" -eq 2 ] || fail "no pause between the tries"
grep -qx -- "-o DPkg::Lock::Timeout=[0-9]* install -y -qq cmake" calls.txt ||
  fail "the install does not wait for the lock or installs more than cmake"

# Any other failure of the update ends the script with apt-get's message.
echo "E: The repository is not signed." >update.txt
rm -f calls.txt
status=0
bash "$install_deps" linux win32 occt report >output.txt 2>&1 || status=$?
[ $status -ne 0 ] || fail "a failed update let the script succeed"
grep -q "not signed" output.txt || fail "apt-get's message is lost"
! grep -q ' install ' calls.txt || fail "packages were installed after a failed update"
echo "install_deps: ok"
