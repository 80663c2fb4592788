route -f
arp -f
ifconfig lan0 10.1.1.5 netmask 255.255.255.0
