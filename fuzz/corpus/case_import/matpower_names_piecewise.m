mpc.version = '2';
mpc.baseMVA = 100;
mpc.bus = [ 1 3 0 0 0 0 1 1 0 1 1 1.1 0.9; 2 1 10 5 0 3 1 1 0 1 1 1.1 0.9 ];
mpc.gen = [ 1, 10, 0, 50, -50, 1.0, 100, 1, 80, 5 ];
mpc.branch = [ 1 2 0.01 0.1 0 0 0 0 0 0 1 ];
mpc.gencost = [ 1 0 0 3 5 50 40 400 80 1000; 1 0 0 2 -50 -10 50 10 ];
mpc.bus_name = { 'North'; 'South' };
